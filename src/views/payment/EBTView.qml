import QtQuick
import VelkPos

// The EBT sub-view: the food-stamp and other items with their counts and totals, the benefit
// (food or cash), the amount to charge, the card's balances, and the sale.
Item {
    id: view
    objectName: "ebtView"
    anchors.fill: parent
    property alias controller: ctrl
    readonly property var vm: ctrl.viewModel

    EBTViewController { id: ctrl }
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
            id: lists
            width: (parent.width - 3 * Theme.grid) / 2
            spacing: Theme.grid
            Repeater {
                // The food panel while the food benefit is chosen, the cash panel otherwise.
                model: [{ panel: "ebtFoodPanel", food: true, key: "EBTFoodItemsText/Text", rows: view.vm.FoodStampItems, count: view.vm.FoodStampItemsCount, total: view.vm.FoodStampItemsTotal },
                        { panel: "ebtCashPanel", food: false, key: "EBTOtherItemsText/Text", rows: view.vm.OtherItems, count: view.vm.OtherItemsCount, total: view.vm.OtherItemItemsTotal }]
                delegate: Column {
                    required property var modelData
                    objectName: modelData.panel
                    visible: modelData.food === ctrl.foodChosen
                    width: lists.width
                    spacing: 2
                    Item {
                        width: parent.width
                        height: 28
                        Text {
                            text: Tr.text(modelData.key, Tr.revision) + " (" + modelData.count + ")"
                            color: Theme.colors.PrimaryTextColor
                            font.pixelSize: Theme.fontBody
                            font.weight: Font.DemiBold
                        }
                        Text {
                            anchors.right: parent.right
                            text: modelData.total
                            color: Theme.colors.PrimaryTextColor
                            font.pixelSize: Theme.fontBody
                        }
                    }
                    Repeater {
                        model: modelData.rows
                        delegate: Item {
                            required property var modelData
                            width: lists.width
                            height: 22
                            Text {
                                text: modelData.quantity + "  " + modelData.name
                                color: Theme.colors.SecondaryTextColor
                                font.pixelSize: Theme.fontSmall
                            }
                            Text {
                                anchors.right: parent.right
                                text: modelData.amount
                                color: Theme.colors.SecondaryTextColor
                                font.pixelSize: Theme.fontSmall
                            }
                        }
                    }
                }
            }
        }
        Column {
            width: (parent.width - 3 * Theme.grid) / 2
            spacing: Theme.grid
            Row {
                spacing: Theme.grid
                VelkButton {
                    objectName: "ebtFoodRadio"
                    kind: ctrl.foodChosen ? "primary" : "plain"
                    text: Tr.text("EBTFoodText/Text", Tr.revision)
                    onClicked: ctrl.foodStampChecked()
                }
                VelkButton {
                    objectName: "ebtCashRadio"
                    kind: ctrl.foodChosen ? "plain" : "primary"
                    text: Tr.text("EBTCashText/Text", Tr.revision)
                    onClicked: ctrl.cashChecked()
                }
            }
            Text {
                text: Tr.text("PaymentAmountDueText/Text", Tr.revision) + " " + ctrl.amountDue + "   "
                      + Tr.text("OrderTotalText/Text", Tr.revision) + " " + ctrl.orderTotal
                color: Theme.colors.SecondaryTextColor
                font.pixelSize: Theme.fontBody
            }
            VelkButton {
                objectName: "ebtAmountButton"
                main: true
                kind: "plain"
                width: parent.width
                text: view.vm.Input
                onClicked: ctrl.changePaymentAmount()
            }
            Text {
                objectName: "ebtBalances"
                visible: !!view.vm.EBTInfo.account
                text: (view.vm.EBTInfo.account || "") + "  " + Tr.text("EBTFoodText/Text", Tr.revision) + " "
                      + (view.vm.EBTInfo.food || "") + "  " + Tr.text("EBTCashText/Text", Tr.revision) + " " + (view.vm.EBTInfo.cash || "")
                color: Theme.colors.PrimaryTextColor
                font.pixelSize: Theme.fontBody
            }
            Row {
                spacing: Theme.grid
                VelkButton {
                    objectName: "ebtCloseButton"
                    kind: "plain"
                    text: Tr.text("CancelText/Content", Tr.revision)
                    onClicked: ctrl.close()
                }
                VelkButton {
                    objectName: "ebtBalanceButton"
                    kind: "secondary"
                    text: Tr.text("EBTBalanceText/Text", Tr.revision)
                    onClicked: ctrl.checkBalance()
                }
                VelkButton {
                    objectName: "ebtPayButton"
                    main: true
                    enabled: view.vm.CanPay
                    text: Tr.text("EBTPayText/Text", Tr.revision)
                    onClicked: ctrl.payEBT()
                }
            }
        }
    }
}
