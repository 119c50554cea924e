import QtQuick
import VelkPos

// A small count or status mark; hidden when its text is empty. A text wider than the badge may
// grow (maximumWidth) is cut with an ellipsis.
Rectangle {
    id: badge
    property alias text: label.text
    property real maximumWidth: Number.POSITIVE_INFINITY
    visible: label.text.length > 0
    implicitWidth: Math.min(maximumWidth, Math.max(24, label.implicitWidth + 2 * Theme.grid))
    implicitHeight: 24
    radius: 12
    color: Theme.colors.AlertText
    Accessible.role: Accessible.StaticText
    Accessible.name: label.text
    Text {
        id: label
        anchors.centerIn: parent
        width: Math.min(implicitWidth, badge.maximumWidth - 2 * Theme.grid)
        elide: Text.ElideRight
        maximumLineCount: 1
        color: Theme.WhiteBrush
        font.pixelSize: Theme.fontSmall
        font.weight: Font.Bold
    }
}
