import QtQuick
import VelkPos

// A card sale that was approved at the terminal but is not recorded on the order yet: shown
// under the order's payments until the card button records it.
Rectangle {
    id: line
    property string text
    visible: text.length > 0
    implicitHeight: visible ? label.implicitHeight + 2 * Theme.grid : 0
    radius: Theme.radius
    color: Theme.colors.NoticeErrorBackground
    border.color: Theme.colors.NoticeErrorAccent
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text
    Text {
        id: label
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.margins: Theme.grid
        text: line.text
        wrapMode: Text.WordWrap
        color: Theme.colors.NoticeErrorAccent
        font.pixelSize: Theme.fontSmall
        font.weight: Font.DemiBold
    }
}
