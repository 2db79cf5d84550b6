#pragma once

#include <QString>

class QUrl;

// Where help pages come from: one folder of HTML pages per language beside the program
// (TaldorQuillonHelpEnglish/, TaldorQuillonHelpGerman/). A topic names one page of that folder
// and never anything outside it: the resolver refuses "..", absolute paths, folders, URL
// schemes, links that leave the folder through a symbolic link, and pages that do not exist.
// Pure logic over the file system, no widgets.
namespace HelpTopic {

// The page the contents command opens.
inline constexpr char kContentsPage[] = "index.html";

// "TaldorQuillonHelpEnglish" for language index 0, "TaldorQuillonHelpGerman" for 1.
QString folderName(int languageIndex);
// The help folder of a language beside the programs: programsDir + "/" + folderName.
QString helpFolder(const QString& programsDir, int languageIndex);

// A page found inside the help folder.
struct Page
{
    QString filePath; ///< canonical path of the page file, inside the canonical help folder
    QString fragment; ///< the part after "#", without it; empty when none
};

// Resolves a topic, a page file name of the help folder with an optional "#fragment"
// ("ParameterList.htm", "drive.html#online"); an empty topic is the contents page. Only
// names of letters, digits, "_", "-" and "." ending in ".htm" or ".html" are taken. On refusal
// returns false and errorText (when given) says why, naming the topic.
bool resolve(const QString& helpFolder, const QString& topic, Page* page,
             QString* errorText = nullptr);

// Resolves a link followed inside a page: a relative link to a page of the folder, a link to
// a fragment of the current page (currentPage is then the page), or a file URL of a page of
// the folder. Other schemes and everything outside the folder are refused.
bool resolveLink(const QString& helpFolder, const QUrl& link, const QString& currentPage,
                 Page* page, QString* errorText = nullptr);

// Whether a file lies inside the help folder after resolving symbolic links; for the
// pictures and style sheets a page loads. Missing files are not inside.
bool isInsideFolder(const QString& helpFolder, const QString& filePath);

} // namespace HelpTopic
