import QtQuick
import VelkPos

// The shifts a staff member may clock in to, earliest first. OK without a choice borders the
// list in the alert colour and keeps the dialog open.
DialogFrame {
    id: view
    objectName: "shiftSelectionDialog"
    title: view.dialog ? view.dialog.header : ""
    cardWidth: 760

    Rectangle {
        objectName: "shiftSelectionList"
        width: parent.width
        height: shiftColumn.implicitHeight + 2 * Theme.grid
        radius: Theme.radius
        color: "transparent"
        border.width: view.dialog && view.dialog.alert ? 2 : 1
        border.color: view.dialog && view.dialog.alert ? Theme.colors.AlertText : Theme.colors.BorderColor

        Column {
            id: shiftColumn
            anchors.fill: parent
            anchors.margins: Theme.grid
            spacing: Theme.grid
            Repeater {
                model: view.dialog ? view.dialog.shifts : []
                VelkButton {
                    required property var modelData
                    required property int index
                    objectName: "shiftChoice_" + index
                    width: shiftColumn.width
                    main: true
                    kind: view.dialog && view.dialog.selectedIndex === index ? "primary" : "plain"
                    text: modelData.title + "   " + modelData.period
                    fontSize: Theme.fontBody
                    onClicked: view.dialog.select(index)
                }
            }
        }
    }
    Row {
        anchors.right: parent.right
        spacing: 2 * Theme.grid
        VelkButton {
            objectName: "shiftSelectionCancelButton"
            kind: "plain"
            text: Tr.text("CancelText/Content", Tr.revision)
            onClicked: view.dialog.cancel()
        }
        VelkButton {
            objectName: "shiftSelectionOkButton"
            text: Tr.text("ShiftSelectOkText/Text", Tr.revision)
            onClicked: view.dialog.ok()
        }
    }
}
