import QtQuick
import VelkPos

// An empty page: a frame shows it to drop the page it held (the language switch does this).
Rectangle {
    color: Theme.colors.ThemeBackgroundColor
}
