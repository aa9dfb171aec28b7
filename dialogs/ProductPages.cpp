/*
 * Opens files shipped in the data folder with the desktop, or shows a message box when
 * DataFilePath gives an empty path; a guide section opens as a file address whose fragment names
 * it.
 */
#include "dialogs/ProductPages.h"

#include <QUrl>

#include "common/AppPaths.h"
#include "common/PathText.h"
#include "common/Prompt.h"
#include "common/ShellServices.h"

namespace fscope {

namespace {
constexpr char kGuideMissing[] = "The user guide is not installed.";
}  // namespace

void OpenShippedFile(const char* relativePath, const char* missingMessage) {
    const std::string path = DataFilePath(relativePath);
    if (path.empty()) {
        ShowMessageBox(missingMessage);
        return;
    }
    OpenPathOrSay(path);
}

void OpenUserGuide(const char* section) {
    if (!section) {
        OpenShippedFile(kUserGuideFile, kGuideMissing);
        return;
    }
    const std::string path = DataFilePath(kUserGuideFile);
    if (path.empty()) {
        ShowMessageBox(kGuideMissing);
        return;
    }
    // A section needs an address rather than a path, so the fragment is added here instead of
    // going through OpenShippedFile.
    QUrl url = QUrl::fromLocalFile(PathText(path));
    url.setFragment(QString::fromLatin1(section));
    OpenUrlOrSay(url.toString(QUrl::FullyEncoded).toStdString());
}

}  // namespace fscope
