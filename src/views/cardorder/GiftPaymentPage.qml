import QtQuick
import VelkPos

// The card-order payment page: the card order (lines, totals, payments) on the left; the
// balance, the keypad amount, the keypad and the quick cash amounts in the middle; cash, the card
// payment types, tips, Finish (a paid card order whose close did not finish) and Back on the
// right. The payment frame shows the coupon view over the order and the keypad.
Rectangle {
    id: page
    property alias controller: ctrl
    property string stateName
    property var navigationParameter
    readonly property var vm: ctrl.viewModel
    readonly property bool frameOpen: ctrl.paymentFrame.length > 0
    color: Theme.colors.ThemeBackgroundColor

    GiftPaymentPageController { id: ctrl }
    Timer {
        interval: 0
        running: true
        onTriggered: ctrl.navigatedTo()
    }

    Rectangle {
        id: orderPanel
        objectName: "giftPaymentOrderPanel"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 400
        color: Theme.colors.SurfaceColor
        border.color: Theme.colors.BorderColor

        ListView {
            objectName: "giftPaymentLineList"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: figures.top
            clip: true
            model: ctrl.lines
            delegate: ListRow {
                width: ListView.view.width
                title: modelData.quantity + " × " + modelData.name
                trailing: modelData.total
            }
        }
        Column {
            id: figures
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 2 * Theme.grid
            spacing: Theme.grid / 2
            Repeater {
                model: ctrl.payments
                Item {
                    width: parent.width
                    height: Theme.touch / 2
                    Text {
                        text: modelData.type
                        color: Theme.colors.SecondaryTextColor
                        font.pixelSize: Theme.fontBody
                    }
                    Text {
                        anchors.right: parent.right
                        text: modelData.amount
                        color: Theme.colors.PrimaryTextColor
                        font.pixelSize: Theme.fontBody
                    }
                }
            }
            Item {
                width: parent.width
                height: totalText.implicitHeight
                Text {
                    text: Tr.text("OrderTotalText/Text", Tr.revision)
                    color: Theme.colors.SecondaryTextColor
                    font.pixelSize: Theme.fontBody
                }
                Text {
                    id: totalText
                    objectName: "giftPaymentTotalText"
                    anchors.right: parent.right
                    text: page.vm.TotalText
                    color: Theme.colors.PrimaryTextColor
                    font.pixelSize: Theme.fontLarge
                    font.weight: Font.Bold
                }
            }
        }
    }

    Column {
        id: middle
        anchors.left: orderPanel.right
        anchors.top: parent.top
        anchors.margins: 2 * Theme.grid
        width: keypad.implicitWidth
        spacing: Theme.grid
        Text {
            text: Tr.text("BalanceDueText", Tr.revision)
            color: Theme.colors.SecondaryTextColor
            font.pixelSize: Theme.fontBody
        }
        Text {
            objectName: "giftPaymentBalanceText"
            width: parent.width
            horizontalAlignment: Text.AlignRight
            text: page.vm.BalanceText
            Accessible.name: Tr.text("BalanceDueText", Tr.revision) + " " + text
            color: Theme.colors.PrimaryTextColor
            font.pixelSize: Theme.fontTitle
            font.weight: Font.Bold
        }
        Rectangle {
            width: parent.width
            height: Theme.touchMain
            radius: Theme.radius
            color: Theme.colors.SurfaceColor
            border.color: Theme.colors.BorderColor
            Text {
                objectName: "giftPaymentInputText"
                anchors.right: parent.right
                anchors.rightMargin: 2 * Theme.grid
                anchors.verticalCenter: parent.verticalCenter
                text: page.vm.InputText
                Accessible.name: text
                color: Theme.colors.PrimaryTextColor
                font.pixelSize: Theme.fontTitle
            }
        }
        KeypadUserControl {
            id: keypad
            objectName: "giftPaymentKeypad"
            onNumberClicked: function(text) { ctrl.keyPadPress(text) }
            onDeleteClicked: ctrl.keyPadPressDelete()
        }
    }

    Column {
        id: typeColumn
        anchors.left: middle.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 2 * Theme.grid
        spacing: 2 * Theme.grid
        VelkButton {
            objectName: "giftCashTenderButton"
            width: parent.width
            main: true
            glyph: "\uE8EC"
            text: Tr.text("Cash", Tr.revision)
            onClicked: ctrl.cashClick()
        }
        // The branch's payment types; while the coupon view is shown each first closes it.
        Flow {
            objectName: "giftPaymentTypeList"
            width: parent.width
            spacing: Theme.grid
            Repeater {
                model: ctrl.paymentTypes
                VelkButton {
                    required property var modelData
                    objectName: modelData.typeId === 3 ? "giftCreditTenderButton" : "giftPaymentType_" + modelData.typeId
                    width: (parent.width - Theme.grid) / 2
                    enabled: modelData.payable
                    main: true
                    glyph: modelData.glyph
                    text: modelData.name
                    onClicked: ctrl.doPayment(modelData.typeId)
                }
            }
        }
        VelkButton {
            objectName: "giftPaymentTipsButton"
            width: parent.width
            kind: "secondary"
            text: Tr.text("PaymentTipsText/Text", Tr.revision)
            onClicked: ctrl.tipsClick()
        }
        Flow {
            objectName: "giftQuickPayList"
            width: parent.width
            spacing: Theme.grid
            Repeater {
                model: page.vm.QuickPayList
                VelkButton {
                    objectName: "giftQuickPayButton_" + index
                    width: (parent.width - 2 * Theme.grid) / 3
                    kind: "plain"
                    main: true
                    text: modelData
                    onClicked: ctrl.quickPayClick(index)
                }
            }
        }
        VelkButton {
            objectName: "giftPaymentFinishButton"
            visible: ctrl.closePending
            width: parent.width
            main: true
            kind: "secondary"
            text: Tr.text("CardOrderFinishText", Tr.revision)
            onClicked: ctrl.finishClick()
        }
        VelkButton {
            objectName: "giftPaymentBackButton"
            width: parent.width
            kind: "plain"
            text: Tr.text("BackText/Text", Tr.revision)
            onClicked: ctrl.backClick()
        }
    }

    // ---- The payment frame: the coupon view, paying this page's card order.
    Rectangle {
        objectName: "giftPaymentFrame"
        visible: page.frameOpen
        anchors.left: parent.left
        anchors.right: typeColumn.left
        anchors.rightMargin: 2 * Theme.grid
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        color: Theme.colors.ThemeBackgroundColor
        MouseArea { anchors.fill: parent }  // taps stay off the card order and the keypad beneath
        Loader {
            objectName: "giftPaymentFrameLoader"
            anchors.fill: parent
            anchors.margins: 2 * Theme.grid
            source: ctrl.paymentFrame
            onLoaded: {
                if (item && item.controller)
                    ctrl.attachCoupon(item.controller)
            }
        }
    }
}
