import QtQuick
import VelkPos

// The payment page: the order (lines, totals, payments) on the left; the amount due, the keypad
// amount, the keypad, the quick cash amounts, cash and the cash discount in the middle; the
// branch's payment-type buttons and the split group's orders on the right; the payment frame
// shows a sub-view over the order and the middle column.
Rectangle {
    id: page
    property alias controller: ctrl
    property string stateName
    property var navigationParameter
    readonly property var vm: ctrl.viewModel
    readonly property var header: vm.Header
    readonly property int gap: Theme.grid
    // A sub-view is shown: of the right column only the payment-type buttons take taps (each
    // closes the sub-view or shows its own); the rest waits until the sub-view is closed.
    readonly property bool frameOpen: ctrl.paymentFrame.length > 0
    color: Theme.colors.ThemeBackgroundColor

    PaymentPageController { id: ctrl }
    // The main page sets the navigation parameter once the page is made.
    Timer {
        interval: 0
        running: true
        onTriggered: {
            ctrl.navigatedTo(page.navigationParameter)
            ctrl.pageReady()
        }
    }
    Component.onDestruction: ctrl.destroyed()

    // ---- The order
    Rectangle {
        id: orderPanel
        objectName: "paymentOrderPanel"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 410 - page.gap
        color: Theme.colors.SurfaceColor
        border.color: Theme.colors.BorderColor

        Column {
            id: orderHeader
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 2 * Theme.grid
            spacing: Theme.grid / 2
            Row {
                width: parent.width
                spacing: Theme.grid
                Text {
                    objectName: "paymentOrderNumberText"
                    visible: !!page.header.orderNumber
                    text: "#" + (page.header.orderNumber || "")
                    color: Theme.colors.PrimaryTextColor
                    font.pixelSize: Theme.fontLarge
                    font.weight: Font.Bold
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: page.vm.OrderTypeName
                    color: Theme.colors.SecondaryTextColor
                    font.pixelSize: Theme.fontBody
                }
            }
            Text {
                objectName: "paymentOrderDetailsText"
                width: parent.width
                visible: text.length > 0
                elide: Text.ElideRight
                text: [page.header.tableName ? Tr.text("OrderTableText/Text", Tr.revision) + " " + page.header.tableName : "",
                       page.header.guests > 0 ? Tr.text("OrderGuestsText/Text", Tr.revision) + " " + page.header.guests : "",
                       page.header.customerName || "",
                       page.header.serverName || ""].filter(function(s) { return s.length > 0 }).join("  ·  ")
                color: Theme.colors.SecondaryTextColor
                font.pixelSize: Theme.fontSmall
            }
        }

        ListView {
            id: orderList
            objectName: "paymentLineList"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: orderHeader.bottom
            anchors.bottom: totalsBox.top
            anchors.topMargin: Theme.grid
            clip: true
            model: page.vm.OrderTree
            delegate: OrderRowDelegate {
                width: orderList.width
                rowModel: model
                rowIndex: index
            }
        }

        Column {
            id: totalsBox
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 2 * Theme.grid
            spacing: 2
            Rectangle { width: parent.width; height: 1; color: Theme.colors.BorderColor }
            OrderFigures {
                objectName: "paymentFigures"
                width: parent.width
                model: page.vm.Figures
                totalSize: Theme.fontBody
            }
            KeptCardSaleLine {
                objectName: "keptCardSaleLine"
                width: parent.width
                text: page.vm.KeptCardSaleText
            }
            Item {
                width: parent.width
                height: 32
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: Tr.text("PaymentAmountDueText/Text", Tr.revision)
                    color: Theme.colors.PrimaryTextColor
                    font.pixelSize: Theme.fontTitle
                    font.weight: Font.DemiBold
                }
                Text {
                    objectName: "paymentBalanceText"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: Tr.text("PaymentAmountDueText/Text", Tr.revision) + " " + text
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: page.vm.AmountDueText
                    color: Theme.colors.PrimaryTextColor
                    font.pixelSize: Theme.fontTitle
                    font.weight: Font.Bold
                }
            }
        }
    }

    // ---- Amounts, keypad and cash
    Column {
        id: cashColumn
        objectName: "paymentCashColumn"
        anchors.left: orderPanel.right
        anchors.leftMargin: 2 * page.gap
        anchors.top: parent.top
        anchors.topMargin: 2 * page.gap
        width: keypad.implicitWidth
        spacing: Theme.grid
        Text {
            text: Tr.text("PaymentAmountDueText/Text", Tr.revision)
            color: Theme.colors.SecondaryTextColor
            font.pixelSize: Theme.fontBody
        }
        Text {
            objectName: "paymentAmountDueText"
            Accessible.role: Accessible.StaticText
            Accessible.name: Tr.text("PaymentAmountDueText/Text", Tr.revision) + " " + text
            text: page.vm.AmountDueText
            color: Theme.colors.PrimaryTextColor
            font.pixelSize: Theme.fontLarge
            font.weight: Font.Bold
        }
        Rectangle {
            width: parent.width
            height: Theme.touchMain
            radius: Theme.radius
            color: Theme.colors.SurfaceColor
            border.color: Theme.colors.BorderColor
            Text {
                objectName: "paymentInputText"
                anchors.right: parent.right
                anchors.rightMargin: 2 * Theme.grid
                anchors.verticalCenter: parent.verticalCenter
                text: page.vm.InputText
                color: Theme.colors.PrimaryTextColor
                font.pixelSize: Theme.fontLarge
            }
        }
        KeypadUserControl {
            id: keypad
            objectName: "paymentKeypad"
            onNumberClicked: function(text) { ctrl.numberClicked(text) }
            onDeleteClicked: ctrl.deleteClicked()
        }
        Flow {
            width: parent.width
            spacing: Theme.grid
            Repeater {
                model: page.vm.QuickPayList
                delegate: VelkButton {
                    required property var modelData
                    required property int index
                    objectName: "quickPay_" + index
                    kind: "secondary"
                    width: (cashColumn.width - 2 * Theme.grid) / 3
                    text: modelData.text
                    onClicked: ctrl.quickPay(modelData.amount)
                }
            }
        }
        VelkButton {
                objectName: "cashButton"
                main: true
                width: cashColumn.width
                text: Tr.text("Cash", Tr.revision)
                onClicked: ctrl.cash()
            }
        VelkButton {
                objectName: "cashDiscountButton"
                main: true
                kind: "secondary"
                visible: page.vm.HasCashDiscount
                width: cashColumn.width
                text: Tr.text("PaymentCashDiscountText/Text", Tr.revision) + " " + page.vm.CashDiscountText
                onClicked: ctrl.cashDiscount()
            }
    }

    // ---- Payment types and the split group
    Column {
        id: typeColumn
        objectName: "paymentTypeColumn"
        anchors.left: cashColumn.right
        anchors.leftMargin: 2 * page.gap
        anchors.right: parent.right
        anchors.rightMargin: 2 * page.gap
        anchors.top: parent.top
        anchors.topMargin: 2 * page.gap
        spacing: Theme.grid
        Flow {
            width: parent.width
            spacing: Theme.grid
            Repeater {
                model: ctrl.paymentTypes
                delegate: VelkButton {
                    required property var modelData
                    objectName: "paymentType_" + modelData.typeId
                    main: true
                    width: (typeColumn.width - Theme.grid) / 2
                    glyph: modelData.glyph
                    text: modelData.name
                    onClicked: ctrl.doPayment(modelData.typeId)
                }
            }
        }
        Row {
            enabled: !page.frameOpen
            spacing: Theme.grid
            VelkButton {
                objectName: "splitCheckButton"
                kind: "secondary"
                text: Tr.text("PaymentSplitText/Text", Tr.revision)
                onClicked: ctrl.splitCheck()
            }
            VelkButton {
                objectName: "combineCheckButton"
                kind: "secondary"
                visible: page.vm.SplitOrderList.length > 0
                text: Tr.text("PaymentCombineText/Text", Tr.revision)
                onClicked: ctrl.combineCheck()
            }
            VelkButton {
                objectName: "printAllChecksButton"
                kind: "secondary"
                text: Tr.text("PaymentPrintAllText/Text", Tr.revision)
                onClicked: ctrl.printAllChecks()
            }
            VelkButton {
                objectName: "splitListButton"
                kind: "secondary"
                visible: page.vm.SplitOrderList.length > 0
                text: Tr.text("PaymentSplitListText/Text", Tr.revision)
                onClicked: ctrl.showOverviewDialog()
            }
            VelkButton {
                objectName: "depositButton"
                kind: "secondary"
                text: Tr.text("PaymentDepositText/Text", Tr.revision)
                onClicked: ctrl.deposit()
            }
        }
        // The adjustments of the order.
        Flow {
            objectName: "paymentAdjustments"
            enabled: !page.frameOpen
            width: parent.width
            spacing: Theme.grid
            Repeater {
                model: [{ name: "discount", key: "PaymentDiscountText/Text" },
                        { name: "surcharge", key: "PaymentSurchargeText/Text" },
                        { name: "taxExempt", key: "PaymentTaxExemptText/Text" },
                        { name: "promotion", key: "PaymentPromotionText/Text" },
                        { name: "rewardRedeem", key: "PaymentRewardText/Text" },
                        { name: "tips", key: "PaymentTipsText/Text" }]
                delegate: VelkButton {
                    required property var modelData
                    objectName: modelData.name + "Button"
                    kind: "plain"
                    enabled: modelData.name !== "rewardRedeem" || ctrl.rewardRedeemEnabled
                    text: Tr.text(modelData.key, Tr.revision)
                    onClicked: ctrl[modelData.name]()
                }
            }
        }
        Text {
            visible: page.vm.SplitOrderList.length > 0
            objectName: "paymentSplitOrdersText"
            text: Tr.text("PaymentSplitOrdersText/Text", Tr.revision) + "  (" + page.vm.SplitOrderList.length + ")"
            color: Theme.colors.SecondaryTextColor
            font.pixelSize: Theme.fontBody
        }
        Repeater {
            model: page.vm.SplitOrderList
            delegate: ListRow {
                required property var modelData
                objectName: "splitOrder_" + modelData.id
                enabled: !page.frameOpen
                width: typeColumn.width
                selected: modelData.id === (page.header.orderId || "")
                title: "#" + modelData.number
                detail: modelData.status
                trailing: modelData.total
                onClicked: ctrl.splitOrderSelected(modelData.id)
            }
        }
    }

    // ---- The payment frame: the sub-view of the payment state over the order and the middle
    // column, beside the payment-type buttons; the sub-view gets the shared view model.
    Rectangle {
        id: paymentFrame
        objectName: "paymentFrame"
        visible: page.frameOpen
        anchors.left: parent.left
        anchors.right: typeColumn.left
        anchors.rightMargin: page.gap
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        color: Theme.colors.ThemeBackgroundColor
        MouseArea { anchors.fill: parent }  // taps stay off the order and the keypad beneath
        Loader {
            objectName: "paymentFrameLoader"
            anchors.fill: parent
            anchors.margins: 2 * page.gap
            source: ctrl.paymentFrame
            onLoaded: {
                if (item && item.hasOwnProperty("viewModel"))
                    item.viewModel = page.vm
            }
        }
    }
}
