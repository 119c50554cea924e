import QtQuick
import VelkPos

// The gift cards of a card order: a row per card (its masked number, its balance when the card
// was known, the amount to load) with amount and delete buttons; the total, Add card and Pay.
Rectangle {
    id: page
    property alias controller: ctrl
    property string stateName
    property var navigationParameter
    readonly property var vm: ctrl.viewModel
    color: Theme.colors.ThemeBackgroundColor

    GiftCardViewController { id: ctrl }
    Timer {
        interval: 0
        running: true
        onTriggered: ctrl.navigatedTo()
    }

    HeaderBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: Tr.text("GiftCard", Tr.revision)
        VelkButton {
            objectName: "giftCardOrderHistoryButton"
            visible: ctrl.showOrderHistory
            kind: "plain"
            text: Tr.text("CardOrderOverviewText", Tr.revision)
            onClicked: ctrl.orderHistoryClick()
        }
    }

    Rectangle {
        id: listPanel
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: bar.bottom
        anchors.bottom: footer.top
        anchors.margins: 2 * Theme.grid
        color: Theme.colors.SurfaceColor
        border.color: Theme.colors.BorderColor
        radius: Theme.radius

        ListView {
            id: lines
            objectName: "giftCardLineList"
            anchors.fill: parent
            anchors.margins: 1
            clip: true
            model: page.vm.Lines
            delegate: Rectangle {
                objectName: "giftCardLine_" + index
                width: ListView.view.width
                height: Theme.touchMain
                color: index === page.vm.SelectedIndex ? Theme.colors.ThemeColor1 : Theme.colors.SurfaceColor
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: Theme.colors.BorderColor
                }
                Text {
                    id: number
                    anchors.left: parent.left
                    anchors.leftMargin: 2 * Theme.grid
                    anchors.verticalCenter: parent.verticalCenter
                    width: 220
                    text: modelData.last4
                    color: Theme.colors.PrimaryTextColor
                    font.pixelSize: Theme.fontLarge
                }
                Text {
                    anchors.left: number.right
                    anchors.verticalCenter: parent.verticalCenter
                    visible: modelData.existing
                    text: Tr.text("OrderBalanceText/Text", Tr.revision) + " " + modelData.balance
                    color: Theme.colors.SecondaryTextColor
                    font.pixelSize: Theme.fontBody
                }
                Row {
                    anchors.right: parent.right
                    anchors.rightMargin: 2 * Theme.grid
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Theme.grid
                    VelkButton {
                        objectName: "giftCardAmountButton_" + index
                        kind: "plain"
                        width: 160
                        text: modelData.amount
                        Accessible.name: Tr.text("LoadBalance", Tr.revision) + " " + modelData.amount
                        onClicked: ctrl.amountClick(index)
                    }
                    VelkButton {
                        objectName: "giftCardHistoryButton_" + index
                        kind: "plain"
                        glyph: "\uE81C"
                        text: ""
                        Accessible.name: Tr.text("GiftCardHistory", Tr.revision)
                        onClicked: ctrl.historyClick(index)
                    }
                    VelkButton {
                        objectName: "giftCardDeleteButton_" + index
                        kind: "danger"
                        glyph: "\uE74D"
                        text: ""
                        Accessible.name: Tr.text("OrderDeleteText/Text", Tr.revision)
                        onClicked: ctrl.deleteLine(index)
                    }
                }
            }
        }
    }

    Rectangle {
        id: footer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Theme.touchMain + 4 * Theme.grid
        color: Theme.colors.SurfaceColor
        Row {
            anchors.left: parent.left
            anchors.leftMargin: 2 * Theme.grid
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2 * Theme.grid
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: Tr.text("OrderTotalText/Text", Tr.revision)
                color: Theme.colors.SecondaryTextColor
                font.pixelSize: Theme.fontBody
            }
            Text {
                objectName: "giftCardTotalText"
                anchors.verticalCenter: parent.verticalCenter
                text: page.vm.TotalText
                Accessible.name: Tr.text("OrderTotalText/Text", Tr.revision) + " " + text
                color: Theme.colors.PrimaryTextColor
                font.pixelSize: Theme.fontTitle
                font.weight: Font.Bold
            }
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 2 * Theme.grid
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2 * Theme.grid
            VelkButton {
                objectName: "giftCardAddButton"
                main: true
                kind: "secondary"
                text: Tr.text("AddCardText", Tr.revision)
                onClicked: ctrl.addCard()
            }
            VelkButton {
                objectName: "giftCardPayButton"
                main: true
                text: Tr.text("OrderPayText/Text", Tr.revision)
                onClicked: ctrl.pay()
            }
        }
    }
}
