import QtQuick
import VelkPos

// The deposit sub-view: the order total, the deposit typed on the keypad (as money) and the
// button that records it. While an earlier deposit is unpaid a panel covers the entry.
Rectangle {
    id: view
    objectName: "depositView"
    property alias controller: ctrl
    // The payment page's view model, handed over by the payment frame (the controller reads the
    // same shared instance).
    property var navigationParameter
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    color: Theme.colors.ThemeBackgroundColor

    DepositViewController { id: ctrl }
    Component.onCompleted: ctrl.navigatedTo()

    Column {
        id: entry
        anchors.centerIn: parent
        width: keypad.implicitWidth
        spacing: 2 * Theme.grid
        Text {
            text: Tr.text("DepositTitleText/Text", Tr.revision)
            color: Theme.colors.PrimaryTextColor
            font.pixelSize: Theme.fontLarge
            font.weight: Font.Bold
        }
        Item {
            width: parent.width
            height: Theme.touch
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: Tr.text("OrderTotalText/Text", Tr.revision)
                color: Theme.colors.SecondaryTextColor
                font.pixelSize: Theme.fontTitle
            }
            Text {
                objectName: "depositTotalText"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: ctrl.totalText
                color: Theme.colors.PrimaryTextColor
                font.pixelSize: Theme.fontTitle
                font.weight: Font.DemiBold
            }
        }
        Rectangle {
            width: parent.width
            height: Theme.touchMain
            radius: Theme.radius
            color: Theme.colors.SurfaceColor
            border.color: Theme.colors.BorderColor
            Text {
                objectName: "depositText"
                anchors.right: parent.right
                anchors.rightMargin: 2 * Theme.grid
                anchors.verticalCenter: parent.verticalCenter
                text: ctrl.depositText
                color: Theme.colors.PrimaryTextColor
                font.pixelSize: Theme.fontLarge
            }
        }
        KeypadUserControl {
            id: keypad
            objectName: "depositKeypad"
            onNumberClicked: function(text) { ctrl.numberClicked(text) }
            onDeleteClicked: ctrl.deleteClicked()
        }
        Row {
            width: parent.width
            spacing: 2 * Theme.grid
            VelkButton {
                objectName: "depositCloseButton"
                kind: "plain"
                width: (parent.width - parent.spacing) / 2
                text: Tr.text("CancelText/Content", Tr.revision)
                onClicked: ctrl.close()
            }
            VelkButton {
                objectName: "depositPayBtn"
                main: true
                width: (parent.width - parent.spacing) / 2
                text: Tr.text("DepositPayText/Text", Tr.revision)
                onClicked: ctrl.deposit()
            }
        }
    }

    // An unpaid deposit: nothing to type until it is paid; the view can only be closed.
    Rectangle {
        objectName: "blockDeposit"
        anchors.fill: parent
        visible: ctrl.blockDeposit
        color: Theme.colors.OverlayColor
        MouseArea { anchors.fill: parent }
        Column {
            anchors.centerIn: parent
            width: Math.min(480, parent.width - 4 * Theme.grid)
            spacing: 2 * Theme.grid
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: Tr.text("DepositBlockedText/Text", Tr.revision)
                color: Theme.colors.PrimaryTextColor
                font.pixelSize: Theme.fontTitle
            }
            VelkButton {
                objectName: "depositBlockedCloseButton"
                kind: "plain"
                anchors.horizontalCenter: parent.horizontalCenter
                text: Tr.text("CancelText/Content", Tr.revision)
                onClicked: ctrl.close()
            }
        }
    }
}
