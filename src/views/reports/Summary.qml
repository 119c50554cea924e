import QtQuick
import QtQuick.Controls.Basic
import VelkPos

// The summary report: the totals of the rows shown, the status tabs and the payouts tab, the
// five check-box filters (each applied when its flyout closes), the orders since the last
// close-out (a split group opens into its checks) and the print button; on the payouts tab the
// day's payouts with their totals.
Rectangle {
    id: page
    property alias controller: ctrl
    property string stateName
    property var navigationParameter
    readonly property var vm: ctrl.viewModel
    readonly property var totals: vm.OrderSummary
    readonly property int gap: Theme.grid
    color: Theme.colors.ThemeBackgroundColor

    SummaryController { id: ctrl }
    Timer {
        interval: 0
        running: true
        onTriggered: ctrl.navigatedTo()
    }

    // ---- Totals
    Row {
        id: totalsRow
        objectName: "summaryTotals"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 2 * page.gap
        spacing: 4 * page.gap
        Repeater {
            model: page.vm.IsPayout
                   ? [ { key: "SummaryPayoutCash/Text", value: page.vm.PayoutTotals.cash, name: "cash" },
                       { key: "SummaryPayoutOther/Text", value: page.vm.PayoutTotals.other, name: "other" },
                       { key: "SummaryTotals/Text", value: page.vm.PayoutTotals.total, name: "payoutTotal" },
                       { key: "SummaryPayoutCount/Text", value: "" + page.vm.PayoutTotals.count, name: "payoutCount" } ]
                   : [ { key: "SummaryOrdersCount/Text", value: "" + page.totals.all, name: "orders" },
                       { key: "SummaryGuests/Text", value: "" + page.totals.guests, name: "guests" },
                       { key: "SummaryTotals/Text", value: page.totals.totals, name: "total" },
                       { key: "SummaryPaidAmount/Text", value: page.totals.paid, name: "paid" },
                       { key: "SummaryTips/Text", value: page.totals.tips, name: "tips" },
                       { key: "SummaryUnpaid/Text", value: page.totals.unpaid, name: "unpaid" },
                       { key: "SummaryVoidAmount/Text", value: page.totals.voidAmount, name: "void" } ]
            Column {
                required property var modelData
                Text {
                    text: Tr.text(modelData.key, Tr.revision)
                    color: Theme.colors.SecondaryTextColor
                    font.pixelSize: Theme.fontSmall
                }
                Text {
                    objectName: "summaryTotal_" + modelData.name
                    text: modelData.value
                    color: Theme.colors.PrimaryTextColor
                    font.pixelSize: Theme.fontTitle
                    font.weight: Font.DemiBold
                    Accessible.name: text
                }
            }
        }
    }

    // ---- Status tabs, payouts tab, print
    Row {
        id: tabs
        objectName: "summaryReportType"
        anchors.left: parent.left
        anchors.top: totalsRow.bottom
        anchors.margins: 2 * page.gap
        spacing: page.gap
        Repeater {
            model: [
                { tag: "", name: "all", key: "OverviewAllText/Text" },
                { tag: "open", name: "open", key: "OverviewOpenText/Text" },
                { tag: "paid", name: "paid", key: "OverviewPaidText/Text" },
                { tag: "void", name: "void", key: "OverviewVoidText/Text" }
            ]
            VelkButton {
                required property var modelData
                objectName: "summaryStatus_" + modelData.name
                kind: !page.vm.IsPayout && page.vm.SelectedOrderStatus === modelData.tag ? "primary" : "plain"
                text: Tr.text(modelData.key, Tr.revision)
                onClicked: ctrl.statusTab(modelData.tag)
            }
        }
        VelkButton {
            objectName: "summaryPayoutsTab"
            kind: page.vm.IsPayout ? "primary" : "plain"
            text: Tr.text("SummaryPayoutsTab/Text", Tr.revision)
            onClicked: ctrl.payoutTab()
        }
    }
    VelkButton {
        objectName: "summaryPrintButton"
        anchors.right: parent.right
        anchors.top: tabs.top
        anchors.rightMargin: 2 * page.gap
        kind: "secondary"
        visible: !page.vm.IsPayout
        text: Tr.text("SummaryPrintText/Text", Tr.revision)
        onClicked: ctrl.print()
    }

    // ---- Filters
    Row {
        id: filterRow
        anchors.left: parent.left
        anchors.top: tabs.bottom
        anchors.margins: 2 * page.gap
        spacing: page.gap
        visible: !page.vm.IsPayout
        height: visible ? Theme.touch : 0
        Repeater {
            model: ["TimeFlyout", "OrderTypeFlyout", "EmployeeFlyout", "PaymentFlyout", "TerminalFlyout"]
            VelkButton {
                id: filterButton
                required property string modelData
                objectName: "summaryFilter_" + modelData
                width: 220
                kind: "plain"
                text: page.vm.Captions[modelData] || ""
                onClicked: flyout.open()
                Popup {
                    id: flyout
                    objectName: filterButton.modelData
                    y: filterButton.height + page.gap
                    width: 300
                    padding: page.gap
                    onClosed: ctrl.filterClosed()
                    background: Rectangle {
                        color: Theme.colors.SurfaceColor
                        border.color: Theme.colors.BorderColor
                        radius: Theme.radius
                    }
                    contentItem: Column {
                        spacing: page.gap
                        Flickable {
                            width: flyout.width - 2 * page.gap
                            height: Math.min(contentHeight, 360)
                            contentHeight: options.height
                            clip: true
                            Column {
                                id: options
                                width: parent.width
                                Repeater {
                                    model: page.vm.Filters[filterButton.modelData] || []
                                    FormCheckBox {
                                        required property var modelData
                                        required property int index
                                        objectName: "summaryOption_" + filterButton.modelData + "_" + index
                                        width: options.width
                                        text: modelData.name
                                        checked: modelData.checked
                                        enabled: modelData.enabled
                                        onToggled: ctrl.setChecked(filterButton.modelData, index, checked)
                                    }
                                }
                            }
                        }
                        Row {
                            spacing: page.gap
                            VelkButton {
                                objectName: "summaryClear_" + filterButton.modelData
                                kind: "plain"
                                text: Tr.text("SummaryClearText/Text", Tr.revision)
                                onClicked: ctrl.clearFilter(filterButton.modelData)
                            }
                            VelkButton {
                                objectName: "summaryClose_" + filterButton.modelData
                                kind: "primary"
                                text: Tr.text("SummaryCloseText/Text", Tr.revision)
                                onClicked: flyout.close()
                            }
                        }
                    }
                }
            }
        }
    }

    // ---- Orders
    Column {
        id: table
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: filterRow.bottom
        anchors.bottom: parent.bottom
        anchors.margins: 2 * page.gap
        spacing: page.gap
        visible: !page.vm.IsPayout
        readonly property var columns: [
            { key: "SummaryReceiptCol/Text", role: "number", w: 1.2 },
            { key: "SummaryTypeCol/Text", role: "orderType", w: 1.3 },
            { key: "SummaryTableCol/Text", role: "tableName", w: 0.7 },
            { key: "SummaryServerCol/Text", role: "server", w: 1 },
            { key: "SummaryStatusCol/Text", role: "status", w: 0.8 },
            { key: "SummarySubtotalCol/Text", role: "subtotal", w: 1, money: true },
            { key: "SummaryTaxCol/Text", role: "tax", w: 0.8, money: true },
            { key: "SummaryTips/Text", role: "tip", w: 0.8, money: true },
            { key: "SummaryDiscountCol/Text", role: "discount", w: 0.9, money: true },
            { key: "SummaryTotals/Text", role: "total", w: 1, money: true },
            { key: "SummaryPaidAmount/Text", role: "paid", w: 1, money: true },
            { key: "SummaryDueCol/Text", role: "amountDue", w: 0.9, money: true },
            { key: "SummaryPayment/Text", role: "payment", w: 1 }
        ]
        readonly property real unit: (width - 2 * page.gap) / 13.2
        Row {
            Repeater {
                model: table.columns
                Text {
                    required property var modelData
                    width: modelData.w * table.unit
                    text: Tr.text(modelData.key, Tr.revision)
                    color: Theme.colors.SecondaryTextColor
                    font.pixelSize: Theme.fontSmall
                    horizontalAlignment: modelData.money ? Text.AlignRight : Text.AlignLeft
                    rightPadding: page.gap
                }
            }
        }
        ListView {
            id: orders
            objectName: "summaryOrderList"
            width: parent.width
            height: parent.height - 3 * page.gap
            clip: true
            spacing: page.gap / 2
            model: page.vm.FilteredSummaryOrders
            delegate: Column {
                id: line
                required property var model
                required property int index
                width: ListView.view.width
                Rectangle {
                    objectName: "summaryRow_" + line.index
                    width: parent.width
                    height: Theme.touch
                    radius: Theme.radius
                    color: rowTap.pressed ? Theme.colors.PressedOverlay : Theme.colors.SurfaceColor
                    border.color: Theme.colors.BorderColor
                    Accessible.role: Accessible.Button
                    Accessible.name: line.model.number
                    Accessible.onPressAction: ctrl.orderTapped(line.index, -1)
                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        Repeater {
                            model: table.columns
                            Text {
                                required property var modelData
                                width: modelData.w * table.unit
                                text: line.model[modelData.role]
                                color: Theme.colors.PrimaryTextColor
                                font.pixelSize: Theme.fontBody
                                elide: Text.ElideRight
                                leftPadding: page.gap
                                horizontalAlignment: modelData.money ? Text.AlignRight : Text.AlignLeft
                                rightPadding: page.gap
                            }
                        }
                    }
                    MouseArea {
                        id: rowTap
                        anchors.fill: parent
                        onClicked: ctrl.orderTapped(line.index, -1)
                    }
                }
                Repeater {
                    model: line.model.subOrders
                    Rectangle {
                        required property var modelData
                        required property int index
                        objectName: "summarySubRow_" + line.index + "_" + index
                        width: line.width
                        height: Theme.touch
                        color: subTap.pressed ? Theme.colors.PressedOverlay : Theme.colors.ThemeBackgroundColor
                        border.color: Theme.colors.BorderColor
                        Row {
                            anchors.verticalCenter: parent.verticalCenter
                            Repeater {
                                model: table.columns
                                Text {
                                    required property var modelData
                                    width: modelData.w * table.unit
                                    text: parent.parent.modelData[modelData.role === "number" ? "number" : modelData.role] || ""
                                    color: Theme.colors.SecondaryTextColor
                                    font.pixelSize: Theme.fontBody
                                    elide: Text.ElideRight
                                    leftPadding: 2 * page.gap
                                    horizontalAlignment: modelData.money ? Text.AlignRight : Text.AlignLeft
                                    rightPadding: page.gap
                                }
                            }
                        }
                        MouseArea {
                            id: subTap
                            anchors.fill: parent
                            onClicked: ctrl.orderTapped(line.index, parent.index)
                        }
                    }
                }
            }
        }
    }

    // ---- Payouts
    ListView {
        objectName: "summaryPayoutList"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: tabs.bottom
        anchors.bottom: parent.bottom
        anchors.margins: 2 * page.gap
        visible: page.vm.IsPayout
        clip: true
        spacing: page.gap / 2
        model: page.vm.PayoutDetails
        delegate: Rectangle {
            required property var model
            required property int index
            objectName: "summaryPayout_" + index
            width: ListView.view.width
            height: Theme.touch
            radius: Theme.radius
            color: Theme.colors.SurfaceColor
            border.color: Theme.colors.BorderColor
            Row {
                anchors.verticalCenter: parent.verticalCenter
                anchors.left: parent.left
                anchors.leftMargin: 2 * page.gap
                spacing: 3 * page.gap
                Text { width: 200; text: model.payoutTime; color: Theme.colors.PrimaryTextColor; font.pixelSize: Theme.fontBody }
                Text { width: 140; text: model.payoutBy; color: Theme.colors.PrimaryTextColor; font.pixelSize: Theme.fontBody; elide: Text.ElideRight }
                Text { width: 140; text: model.payoutTo; color: Theme.colors.PrimaryTextColor; font.pixelSize: Theme.fontBody; elide: Text.ElideRight }
                Text { width: 160; text: model.category; color: Theme.colors.SecondaryTextColor; font.pixelSize: Theme.fontBody; elide: Text.ElideRight }
                Text { width: 140; text: model.paymentType; color: Theme.colors.SecondaryTextColor; font.pixelSize: Theme.fontBody }
                Text { width: 120; text: model.amount; color: Theme.colors.PrimaryTextColor; font.pixelSize: Theme.fontBody; horizontalAlignment: Text.AlignRight }
                Text { width: 80; text: model.status; color: Theme.colors.AlertText; font.pixelSize: Theme.fontBody }
            }
        }
        Text {
            anchors.centerIn: parent
            visible: parent.count === 0
            text: Tr.text("PayoutNoneText/Text", Tr.revision)
            color: Theme.colors.SecondaryTextColor
            font.pixelSize: Theme.fontTitle
        }
    }
}
