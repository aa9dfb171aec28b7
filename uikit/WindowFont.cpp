/*
 * Starts from the window's current font, changes only the parts the settings give validly, then
 * sets the result back on the window.
 */
#include "uikit/WindowFont.h"

#include <QFont>
#include <QString>
#include <QWidget>

#include "engine/NumberText.h"

namespace fscope {

void ApplyWindowFont(QWidget& window, const std::string& name, const std::string& size) {
    QFont font = window.font();
    const QString family = QString::fromStdString(name).trimmed();
    if (!family.isEmpty()) font.setFamily(family);
    const std::optional<int32_t> points = ParseInt32(size);
    // Sizes outside 1 to 96, or text ParseInt32 rejects, keep the current size.
    if (points && *points >= 1 && *points <= 96) font.setPointSize(*points);
    window.setFont(font);
}

}  // namespace fscope
