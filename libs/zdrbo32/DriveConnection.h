#pragma once

#include "zdrcom32/BusError.h"
#include "zdrcom32/ModbusPort.h"

#include <QString>

#include <map>
#include <memory>
#include <vector>

class CDriveDatabase;
class CWriteRules;

// The register access of one online drive: its node on the shared port, with the drive
// database telling which registers exist. Registers are read and written in the fewest range
// requests (CRangePlanner). Results are per register; every error text names the parameter
// ("84.05: the drive refused the value (program protected)").
//
// When the drive refuses a range request (a Modbus exception) the registers of that range are
// asked one by one, so each parameter gets its own answer and the others still get through.
// When the drive does not answer, the rest of the request is given up at once with that text,
// so a dead link costs one transaction bound and not one per range.
class CDriveConnection
{
public:
    CDriveConnection(std::shared_ptr<CModbusPort> port, int node,
                     std::shared_ptr<const CDriveDatabase> database);

    int node() const { return m_node; }
    const std::shared_ptr<CModbusPort>& port() const { return m_port; }
    const CDriveDatabase& database() const { return *m_database; }

    // Reads the registers into *values; every register not read gets a text in *errors.
    // True when every register was read.
    bool read(const std::vector<int>& registers, std::map<int, quint16>* values,
              std::map<int, QString>* errors) const;
    // Writes the values; every register not written gets a text in *errors. A register whose
    // write was refused keeps its old value in the drive (the drive refuses a request as a
    // whole). A request holding a command that the rules say changes the drive each time goes
    // out once: after its failed answer the drive may or may not have run it.
    bool write(const std::map<int, quint16>& values, std::map<int, QString>* errors) const;

    // The rules whose reasons a refusal in the drive's present state names; null: none.
    void setWriteRules(std::shared_ptr<const CWriteRules> rules) { m_rules = std::move(rules); }

private:
    bool readRange(int first, int count, const std::vector<int>& wanted,
                   std::map<int, quint16>* values, std::map<int, QString>* errors,
                   CBusError* busError) const;
    QString errorText(int registerNumber, const CBusError& error, bool writing) const;

    std::shared_ptr<CModbusPort> m_port;
    int m_node = 1;
    std::shared_ptr<const CDriveDatabase> m_database;
    std::shared_ptr<const CWriteRules> m_rules;
};
