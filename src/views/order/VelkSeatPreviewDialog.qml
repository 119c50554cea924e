import QtQuick
import VelkPos

// The seats of a table drawn around it: each seat turned by its angle about the table's middle,
// its number kept upright; buttons add and remove a seat.
DialogFrame {
    id: view
    objectName: "seatPreviewDialog"
    cardWidth: 420
    title: dialog ? dialog.table : ""

    Item {
        id: stage
        width: 320
        height: 320
        anchors.horizontalCenter: parent.horizontalCenter

        Rectangle {
            objectName: "tableShape"
            anchors.centerIn: parent
            width: 150
            height: 150
            radius: width / 2
            color: Theme.colors.ThemeBackgroundColor
            border.color: Theme.colors.BorderColor
            border.width: 2
            Text {
                anchors.centerIn: parent
                width: parent.width - 2 * Theme.grid
                horizontalAlignment: Text.AlignHCenter
                text: view.dialog ? view.dialog.table : ""
                elide: Text.ElideRight
                color: Theme.colors.PrimaryTextColor
                font.pixelSize: Theme.fontTitle
            }
        }
        Repeater {
            model: view.dialog ? view.dialog.seats : null
            Item {
                objectName: "seat"
                anchors.fill: parent
                rotation: model.angle
                Rectangle {
                    // The seat sits on the circle above the table's middle.
                    x: (stage.width - width) / 2
                    y: stage.height / 2 - model.offset
                    width: model.size
                    height: model.size
                    radius: width / 2
                    color: Theme.colors.ThemeColorPrimary
                    Text {
                        anchors.centerIn: parent
                        rotation: model.labelAngle
                        text: model.key
                        color: Theme.colors.OnPrimaryText
                        font.pixelSize: Theme.fontBody
                    }
                }
            }
        }
    }
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 2 * Theme.grid
        VelkButton {
            objectName: "minusBtn"
            kind: "plain"
            text: "\u2212"
            enabled: !!view.dialog && view.dialog.minusEnabled
            onClicked: view.dialog.minus()
        }
        VelkButton {
            objectName: "addBtn"
            kind: "plain"
            text: "+"
            enabled: !!view.dialog && view.dialog.addEnabled
            onClicked: view.dialog.add()
        }
    }
    Row {
        anchors.right: parent.right
        spacing: 2 * Theme.grid
        VelkButton {
            objectName: "cancelBtn"
            kind: "plain"
            text: Tr.text("CancelText/Content", Tr.revision)
            onClicked: view.dialog.cancel()
        }
        VelkButton {
            objectName: "confirmBtn"
            main: true
            text: Tr.text("OkText/Content", Tr.revision)
            onClicked: view.dialog.confirm()
        }
    }
}
