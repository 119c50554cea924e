import QtQuick
import VelkPos

// A list to pick one text (or several) from; OK with nothing picked marks the list.
DialogFrame {
    id: view
    objectName: "selectionDialog"
    title: dialog ? dialog.header : ""

    Rectangle {
        objectName: "selectBox"
        width: parent.width
        height: Math.min(list.contentHeight + 2, 6 * Theme.touch + 2)
        radius: Theme.radius
        color: "transparent"
        border.width: 2
        border.color: view.dialog && view.dialog.alert ? Theme.colors.AlertText : Theme.colors.BorderColor
        ListView {
            id: list
            anchors.fill: parent
            anchors.margins: 1
            clip: true
            model: view.dialog ? view.dialog.items : null
            delegate: Rectangle {
                required property int index
                required property string text
                required property bool selected
                objectName: "selectionRow"
                width: ListView.view.width
                height: Theme.touch
                color: selected ? Theme.colors.ThemeColorPrimary : "transparent"
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.left: parent.left
                    anchors.leftMargin: 2 * Theme.grid
                    text: parent.text
                    color: parent.selected ? Theme.colors.OnPrimaryText : Theme.colors.PrimaryTextColor
                    font.pixelSize: Theme.fontBody
                }
                IconText {
                    visible: parent.selected
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.right: parent.right
                    anchors.rightMargin: 2 * Theme.grid
                    glyph: "\uE73E"
                    color: Theme.colors.OnPrimaryText
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: view.dialog.toggle(parent.index)
                }
            }
        }
    }
    Row {
        anchors.right: parent.right
        spacing: 2 * Theme.grid
        VelkButton {
            objectName: "cancelBtn"
            kind: "plain"
            text: view.dialog ? view.dialog.cancelText : ""
            onClicked: view.dialog.cancel()
        }
        VelkButton {
            objectName: "okBtn"
            text: view.dialog ? view.dialog.okText : ""
            onClicked: view.dialog.ok()
        }
    }
}
