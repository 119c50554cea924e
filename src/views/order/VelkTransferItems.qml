import QtQuick
import VelkPos

// Two orders side by side: tap lines on one side, move them across, and confirm; or pick
// another order, or close without moving anything.
DialogFrame {
    id: view
    objectName: "transferItemsDialog"
    cardWidth: 900
    title: "Transfer Items"
    readonly property var vm: dialog ? dialog.viewModel : null

    component Side: Column {
        id: side
        property alias model: list.model
        property string header
        property bool leftSide
        width: 350
        spacing: Theme.grid
        Text {
            text: side.header
            color: Theme.colors.PrimaryTextColor
            font.pixelSize: Theme.fontTitle
            font.weight: Font.DemiBold
        }
        Rectangle {
            width: parent.width
            height: 400
            radius: Theme.radius
            color: Theme.colors.ThemeBackgroundColor
            border.color: Theme.colors.BorderColor
            ListView {
                id: list
                anchors.fill: parent
                anchors.margins: Theme.grid
                clip: true
                delegate: Rectangle {
                    objectName: side.leftSide ? "transferLeft" : "transferRight"
                    width: list.width
                    height: Theme.touch
                    radius: Theme.radius
                    color: model.selected ? Theme.colors.ThemeColorPrimary : "transparent"
                    Text {
                        anchors.left: parent.left
                        anchors.leftMargin: 2 * Theme.grid
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 4 * Theme.grid
                        elide: Text.ElideRight
                        text: model.name
                        color: model.selected ? Theme.colors.OnPrimaryText : Theme.colors.PrimaryTextColor
                        font.pixelSize: Theme.fontBody
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: side.leftSide ? view.dialog.list1Clicked(index) : view.dialog.list2Clicked(index)
                    }
                }
            }
        }
    }

    Row {
        spacing: 3 * Theme.grid
        anchors.horizontalCenter: parent.horizontalCenter
        Side {
            leftSide: true
            header: view.vm ? view.vm.title1 : ""
            model: view.vm ? view.vm.list1 : null
        }
        VelkButton {
            objectName: "transferMove"
            anchors.verticalCenter: parent.verticalCenter
            kind: "secondary"
            enabled: !!view.vm && view.vm.CanMove
            text: Tr.text("TransferMoveText/Text", Tr.revision) + " \u21c4"
            onClicked: view.dialog.transfer()
        }
        Side {
            leftSide: false
            header: view.vm ? view.vm.title2 : ""
            model: view.vm ? view.vm.list2 : null
        }
    }
    Row {
        anchors.right: parent.right
        spacing: 2 * Theme.grid
        VelkButton {
            objectName: "transferClose"
            kind: "plain"
            text: Tr.text("CancelText/Content", Tr.revision)
            onClicked: view.dialog.close()
        }
        VelkButton {
            objectName: "transferReselect"
            kind: "plain"
            text: Tr.text("TransferReselectText/Text", Tr.revision)
            onClicked: view.dialog.reselect()
        }
        VelkButton {
            objectName: "transferDone"
            main: true
            text: Tr.text("DoneText/Text", Tr.revision)
            onClicked: view.dialog.done()
        }
    }
}
