import QtQuick
import VelkPos

// The coupon sub-view: amount or percent, eight quick values, the keypad entry and Enter.
Item {
    id: view
    objectName: "couponView"
    anchors.fill: parent
    property alias controller: ctrl
    readonly property var vm: ctrl.viewModel

    CouponViewController { id: ctrl }
    Component.onCompleted: ctrl.navigatedTo()

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.SurfaceColor
        border.color: Theme.colors.BorderColor
    }
    Row {
        anchors.fill: parent
        anchors.margins: 2 * Theme.grid
        spacing: 3 * Theme.grid
        Column {
            width: couponKeypad.implicitWidth
            spacing: Theme.grid
            Row {
                spacing: Theme.grid
                VelkButton {
                    objectName: "couponAmountRadio"
                    kind: view.vm.IsAmountCoupon ? "primary" : "plain"
                    text: Tr.text("CouponAmountText/Text", Tr.revision)
                    onClicked: ctrl.amountChecked()
                }
                VelkButton {
                    objectName: "couponPercentRadio"
                    kind: view.vm.IsPercentCoupon ? "primary" : "plain"
                    text: Tr.text("CouponPercentText/Text", Tr.revision)
                    onClicked: ctrl.percentChecked()
                }
            }
            Rectangle {
                width: parent.width
                height: Theme.touchMain
                radius: Theme.radius
                color: Theme.colors.ThemeBackgroundColor
                border.color: Theme.colors.BorderColor
                Text {
                    objectName: "couponDisplayAmount"
                    anchors.fill: parent
                    anchors.margins: 2 * Theme.grid
                    horizontalAlignment: Text.AlignRight
                    verticalAlignment: Text.AlignVCenter
                    text: view.vm.DisplayAmount
                    color: Theme.colors.PrimaryTextColor
                    font.pixelSize: Theme.fontLarge
                }
            }
            KeypadUserControl {
                id: couponKeypad
                objectName: "couponKeypad"
                onNumberClicked: (text) => ctrl.numberClicked(text)
                onDeleteClicked: ctrl.deleteClicked()
            }
        }
        Column {
            width: parent.width - couponKeypad.implicitWidth - 3 * Theme.grid
            spacing: Theme.grid
            Flow {
                width: parent.width
                spacing: Theme.grid
                Repeater {
                    model: view.vm.Coupons
                    delegate: VelkButton {
                        required property var modelData
                        required property int index
                        objectName: "quickCoupon_" + index
                        main: true
                        kind: "secondary"
                        width: (parent.width - Theme.grid) / 2
                        text: modelData
                        onClicked: ctrl.quickCoupon(modelData)
                    }
                }
            }
            Row {
                spacing: 2 * Theme.grid
                VelkButton {
                    objectName: "couponCloseButton"
                    kind: "plain"
                    text: Tr.text("CancelText/Content", Tr.revision)
                    onClicked: ctrl.close()
                }
                VelkButton {
                    objectName: "couponEnterButton"
                    main: true
                    text: Tr.text("CouponApplyText/Text", Tr.revision)
                    onClicked: ctrl.enter()
                }
            }
        }
    }
}
