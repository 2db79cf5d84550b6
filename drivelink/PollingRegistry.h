#pragma once

#include "ValueDisplayMap.h"

#include <QMap>
#include <QObject>
#include <QPointer>

#include <mutex>
#include <vector>

class CParameter;

// What the polling reads: per refresh category (0, 2, 3, 4, 5, 6) its parameters (ascending by
// register, each once) and the object told when they were read, and for category 1 the value
// display map of the blocks. The user-interface thread fills it while binding; the polling
// thread takes snapshots. One lock guards it. Parameters are referenced, never owned.
class CPollingRegistry
{
public:
    struct Category
    {
        std::vector<CParameter*> parameters;
        QPointer<QObject> receiver;
    };

    // Adds the parameters (nulls are skipped) to the category's list; when any was added, the
    // receiver becomes the category's receiver. False for category 1 (the blocks' own map) and
    // for a category outside 0 … 6.
    bool registerCategory(QObject* receiver, const std::vector<CParameter*>& parameters,
                          int category);
    // The category holds these parameters only (ascending, each once) and tells the receiver;
    // an empty list forgets the category. False as registerCategory.
    bool replaceCategory(QObject* receiver, const std::vector<CParameter*>& parameters,
                         int category);
    // Forgets every category (the target is replaced); the value display map stays.
    void clear();
    // The category as it is now (empty when never registered).
    Category category(int category) const;

    // The blocks' map (owned by the diagram; null: no block values are read).
    void setValueDisplayMap(CValueDisplayMap* map);
    // The shown blocks of the map, in block order, as they are now.
    std::vector<CValueDisplayMap::Block> shownBlocks() const;

private:
    mutable std::mutex m_lock;
    QMap<int, Category> m_categories;
    CValueDisplayMap* m_valueDisplay = nullptr;
};
