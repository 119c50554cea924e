import QtQuick
import VelkPos

// A customer's order history: the customer's figures and orders on the left (status and date
// sort on their headers), the chosen order on the right with the action that completes or
// repeats it. The rules live in CustomerOrderController.
Rectangle {
    id: page
    property alias controller: ctrl
    readonly property var vm: ctrl.viewModel
    readonly property int gap: 2 * Theme.grid
    color: Theme.colors.ThemeBackgroundColor

    CustomerOrderController { id: ctrl }
    Component.onCompleted: ctrl.navigatedTo()

    // The sort glyph of a header: up for ascending, down for descending.
    function sortGlyph(order) { return order === 1 ? "\uE70E" : order === 2 ? "\uE70D" : "" }

    Rectangle {
        id: listPanel
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.margins: page.gap
        width: 560
        radius: Theme.radius
        color: Theme.colors.SurfaceColor
        border.color: Theme.colors.BorderColor
        border.width: 1

        Column {
            id: customerFigures
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: page.gap
            spacing: Theme.grid
            Text {
                objectName: "historyCustomerName"
                width: parent.width
                text: page.vm.hasCustomer ? page.vm.customerName : Tr.text("NoCustomerText/Text", Tr.revision)
                color: Theme.colors.PrimaryTextColor
                font.pixelSize: Theme.fontTitle
                elide: Text.ElideRight
            }
            Row {
                visible: page.vm.hasCustomer
                spacing: 3 * Theme.grid
                Repeater {
                    model: [
                        { key: "VisitsText/Text", value: String(page.vm.visits) },
                        { key: "SpendingText/Text", value: page.vm.spending },
                        { key: "SpendingAverageText/Text", value: page.vm.spendingAverage },
                        { key: "LastActiveText/Text", value: page.vm.lastActive }
                    ]
                    Column {
                        Text {
                            text: Tr.text(modelData.key, Tr.revision)
                            color: Theme.colors.SecondaryTextColor
                            font.pixelSize: Theme.fontSmall
                        }
                        Text {
                            text: modelData.value
                            color: Theme.colors.PrimaryTextColor
                            font.pixelSize: Theme.fontBody
                        }
                    }
                }
            }
        }
        Row {
            id: headers
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: customerFigures.bottom
            anchors.margins: page.gap
            spacing: Theme.grid
            VelkButton {
                objectName: "historyStatusHeader"
                width: (parent.width - Theme.grid) / 2
                kind: page.vm.sortStatus !== 0 ? "secondary" : "plain"
                glyph: page.sortGlyph(page.vm.sortStatus)
                text: Tr.text("OrderStatusText/Text", Tr.revision)
                onClicked: ctrl.sortStatus()
            }
            VelkButton {
                objectName: "historyDateHeader"
                width: (parent.width - Theme.grid) / 2
                kind: page.vm.sortDate !== 0 ? "secondary" : "plain"
                glyph: page.sortGlyph(page.vm.sortDate)
                text: Tr.text("OrderDateText/Text", Tr.revision)
                onClicked: ctrl.sortDate()
            }
        }
        ListView {
            id: orderList
            objectName: "historyOrderList"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: headers.bottom
            anchors.bottom: parent.bottom
            anchors.margins: Theme.grid
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: page.vm.orders
            property int chosen: -1
            Connections {
                target: page.vm.orders
                function onModelReset() { orderList.chosen = -1 }
            }
            delegate: ListRow {
                objectName: "historyOrderRow_" + model.orderID
                width: ListView.view.width
                selected: index === orderList.chosen
                title: "#" + model.orderNumber + "  " + model.orderType
                detail: model.created + "  ·  " + model.orderStatus
                trailing: model.total
                onClicked: {
                    orderList.chosen = index
                    ctrl.orderClicked(index)
                }
            }
        }
    }

    Rectangle {
        id: orderPanel
        anchors.left: listPanel.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: actionButton.top
        anchors.margins: page.gap
        radius: Theme.radius
        color: Theme.colors.SurfaceColor
        border.color: Theme.colors.BorderColor
        border.width: 1

        Column {
            id: orderHead
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: page.gap
            visible: page.vm.hasOrder
            spacing: Theme.grid
            Text {
                objectName: "historyOrderTitle"
                width: parent.width
                text: "#" + page.vm.orderNumber + "  " + page.vm.orderTypeName
                color: Theme.colors.PrimaryTextColor
                font.pixelSize: Theme.fontTitle
                elide: Text.ElideRight
            }
            Text {
                text: Tr.text("ServerText/Text", Tr.revision) + ": " + page.vm.serverName
                color: Theme.colors.SecondaryTextColor
                font.pixelSize: Theme.fontSmall
            }
        }
        ListView {
            objectName: "historyOrderLines"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: orderHead.bottom
            anchors.bottom: totals.top
            anchors.margins: page.gap
            visible: page.vm.hasOrder
            clip: true
            model: page.vm.orderLines
            delegate: Item {
                width: ListView.view.width
                height: Theme.touch
                Text {
                    anchors.left: parent.left
                    anchors.right: lineAmount.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData.quantity + " × " + modelData.name
                    color: Theme.colors.PrimaryTextColor
                    font.pixelSize: Theme.fontBody
                    elide: Text.ElideRight
                }
                Text {
                    id: lineAmount
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData.amount
                    color: Theme.colors.PrimaryTextColor
                    font.pixelSize: Theme.fontBody
                }
            }
        }
        Column {
            id: totals
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: page.gap
            visible: page.vm.hasOrder
            Repeater {
                model: [
                    { key: "OrderSubtotalText/Text", value: page.vm.subtotal, name: "historySubtotal" },
                    { key: "OrderTaxText/Text", value: page.vm.tax, name: "historyTax" },
                    { key: "OrderTotalText/Text", value: page.vm.total, name: "historyTotal" }
                ]
                Item {
                    width: totals.width
                    height: Theme.touch
                    Text {
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        text: Tr.text(modelData.key, Tr.revision)
                        color: Theme.colors.SecondaryTextColor
                        font.pixelSize: Theme.fontBody
                    }
                    Text {
                        objectName: modelData.name
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData.value
                        color: Theme.colors.PrimaryTextColor
                        font.pixelSize: Theme.fontTitle
                        Accessible.name: Tr.text(modelData.key, Tr.revision) + " " + text
                    }
                }
            }
        }
    }
    VelkButton {
        id: actionButton
        objectName: "repeatOrderButton"
        anchors.left: listPanel.right
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: page.gap
        main: true
        enabled: page.vm.hasCustomer
        text: page.vm.reorderString
        onClicked: ctrl.repeatOrder()
    }
}
