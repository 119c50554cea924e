import QtQuick
import VelkPos

// A small count or status mark; hidden when its text is empty.
Rectangle {
    property alias text: label.text
    visible: label.text.length > 0
    implicitWidth: Math.max(24, label.implicitWidth + 2 * Theme.grid)
    implicitHeight: 24
    radius: 12
    color: Theme.colors.AlertText
    Text {
        id: label
        anchors.centerIn: parent
        color: Theme.WhiteBrush
        font.pixelSize: Theme.fontSmall
        font.weight: Font.Bold
    }
}
