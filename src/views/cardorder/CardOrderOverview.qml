import QtQuick
import VelkPos

// The card-order overview: the range button with its five ranges, the filter panel (type and
// status), and the list of card orders, newest first; a row opens its preview.
Rectangle {
    id: page
    property alias controller: ctrl
    property string stateName
    property var navigationParameter
    readonly property var vm: ctrl.viewModel
    readonly property int gap: Theme.grid
    property bool rangeListOpen: false
    color: Theme.colors.ThemeBackgroundColor

    CardOrderOverviewController { id: ctrl }
    Timer {
        interval: 0
        running: true
        onTriggered: ctrl.navigatedTo(page.navigationParameter)
    }

    // Column: title key, role, relative width, right-aligned.
    readonly property var columns: [
        { key: "CardOrderTypeColumn/Text", role: "orderTypeString", w: 0.14, right: false },
        { key: "CardOrderIDColumn/Text", role: "orderID", w: 0.14, right: false },
        { key: "CardOrderTimeColumn/Text", role: "invoiceTime", w: 0.17, right: false },
        { key: "CardOrderCashierColumn/Text", role: "cashierName", w: 0.14, right: false },
        { key: "CardOrderStatusColumn/Text", role: "status", w: 0.1, right: false },
        { key: "CardOrderPaymentColumn/Text", role: "payment", w: 0.19, right: false },
        { key: "CardOrderTotalColumn/Text", role: "total", w: 0.12, right: true }
    ]

    // ---- Top bar: range and filter toggle
    Row {
        id: topBar
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 2 * page.gap
        spacing: 2 * page.gap
        VelkButton {
            id: rangeButton
            objectName: "DateRangeButton"
            main: true
            kind: "plain"
            glyph: "\uE787"
            text: ctrl.rangeText
            onClicked: page.rangeListOpen = !page.rangeListOpen
        }
        VelkButton {
            objectName: "cardOrderFilterButton"
            main: true
            kind: ctrl.panelOpen ? "primary" : "plain"
            glyph: "\uE71C"
            text: Tr.text("CardOrderFilter/Text", Tr.revision)
            onClicked: ctrl.searchToggle()
        }
    }
    Text {
        anchors.right: parent.right
        anchors.verticalCenter: topBar.verticalCenter
        anchors.rightMargin: 2 * page.gap
        objectName: "cardOrderCountText"
        text: page.vm.DisplayedOrdersList.count + " " + Tr.text("CardOrderCount/Text", Tr.revision)
        color: Theme.colors.SecondaryTextColor
        font.pixelSize: Theme.fontBody
    }

    // ---- Filter panel
    Rectangle {
        id: panel
        objectName: "SearchOrder"
        visible: ctrl.panelOpen
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: topBar.bottom
        anchors.margins: 2 * page.gap
        height: visible ? panelColumn.implicitHeight + 4 * page.gap : 0
        radius: Theme.radius
        color: Theme.colors.SurfaceColor
        border.color: Theme.colors.BorderColor
        Column {
            id: panelColumn
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 2 * page.gap
            spacing: 2 * page.gap
            Flow {
                objectName: "DTWOrderType"
                width: parent.width
                spacing: page.gap
                Repeater {
                    model: [{ name: "AllOrdersBtn", value: "", key: "CardOrderAll/Text" },
                            { name: "GiftCardFilter", value: "gift card", key: "GiftCard" },
                            { name: "MembershipFilter", value: "membership", key: "MembershipText/Text" },
                            { name: "CertificateFilter", value: "certificate", key: "Certificate" },
                            { name: "HouseAccountFilter", value: "house account", key: "HouseAccount" }]
                    VelkButton {
                        required property var modelData
                        objectName: modelData.name
                        kind: page.vm.CurrentTypeFilter === modelData.value ? "primary" : "plain"
                        text: Tr.text(modelData.key, Tr.revision)
                        onClicked: ctrl.filterType(modelData.value)
                    }
                }
            }
            Flow {
                objectName: "OrderStatuses"
                width: parent.width
                spacing: page.gap
                Repeater {
                    model: [{ name: "AllFilter", value: "", key: "CardOrderAll/Text" },
                            { name: "ClosedFilter", value: "paid", key: "CardOrderClosed/Text" },
                            { name: "VoidFilter", value: "void", key: "VoidText/Text" }]
                    VelkButton {
                        required property var modelData
                        objectName: modelData.name
                        kind: page.vm.CurrentStatusFilter === modelData.value ? "primary" : "plain"
                        text: Tr.text(modelData.key, Tr.revision)
                        onClicked: ctrl.filterStatus(modelData.value)
                    }
                }
            }
        }
    }

    // ---- The list
    Rectangle {
        id: listFrame
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: panel.visible ? panel.bottom : topBar.bottom
        anchors.bottom: parent.bottom
        anchors.margins: 2 * page.gap
        radius: Theme.radius
        color: Theme.colors.SurfaceColor
        border.color: Theme.colors.BorderColor
        clip: true

        Row {
            id: header
            x: 2 * page.gap
            width: parent.width - 4 * page.gap
            height: Theme.touch
            Repeater {
                model: page.columns
                Text {
                    required property var modelData
                    width: header.width * modelData.w
                    height: header.height
                    verticalAlignment: Text.AlignVCenter
                    horizontalAlignment: modelData.right ? Text.AlignRight : Text.AlignLeft
                    text: Tr.text(modelData.key, Tr.revision)
                    color: Theme.colors.SecondaryTextColor
                    font.pixelSize: Theme.fontSmall
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                }
            }
        }
        Rectangle {
            anchors.top: header.bottom
            width: parent.width
            height: 1
            color: Theme.colors.BorderColor
        }
        ListView {
            id: list
            objectName: "cardOrderList"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: header.bottom
            anchors.bottom: parent.bottom
            anchors.topMargin: 1
            clip: true
            model: page.vm.DisplayedOrdersList
            delegate: Rectangle {
                id: rowItem
                required property int index
                required property string orderID
                required property string orderTypeString
                required property string invoiceTime
                required property string cashierName
                required property string status
                required property string payment
                required property string total
                objectName: "cardOrderRow_" + orderID
                width: ListView.view.width
                height: Theme.touch + page.gap
                color: rowArea.pressed ? Theme.colors.PressedOverlay : (index % 2 ? Theme.colors.ThemeBackgroundColor : Theme.colors.SurfaceColor)
                Accessible.role: Accessible.ListItem
                Accessible.name: orderTypeString + " " + orderID
                Row {
                    x: 2 * page.gap
                    width: parent.width - 4 * page.gap
                    height: parent.height
                    Repeater {
                        model: page.columns
                        Text {
                            required property var modelData
                            width: parent.width * modelData.w
                            height: parent.height
                            verticalAlignment: Text.AlignVCenter
                            horizontalAlignment: modelData.right ? Text.AlignRight : Text.AlignLeft
                            text: rowItem[modelData.role]
                            color: modelData.role === "status" && rowItem.status === "void"
                                   ? Theme.colors.AlertText : Theme.colors.PrimaryTextColor
                            font.pixelSize: Theme.fontBody
                            elide: Text.ElideRight
                        }
                    }
                }
                MouseArea {
                    id: rowArea
                    anchors.fill: parent
                    onClicked: ctrl.orderClicked(rowItem.orderID)
                }
            }
            // A tap on the list outside a row shuts the filter panel.
            MouseArea {
                anchors.fill: parent
                z: -1
                onClicked: ctrl.gridTapped()
            }
        }
        Text {
            objectName: "cardOrderEmptyText"
            anchors.centerIn: parent
            visible: list.count === 0
            text: Tr.text("CardOrderNone/Text", Tr.revision)
            color: Theme.colors.SecondaryTextColor
            font.pixelSize: Theme.fontBody
        }
    }

    // ---- The range list
    MouseArea {
        anchors.fill: parent
        visible: page.rangeListOpen
        onClicked: page.rangeListOpen = false
    }
    Rectangle {
        objectName: "DateRangeListFlyout"
        visible: page.rangeListOpen
        x: rangeButton.x + topBar.x
        y: topBar.y + topBar.height + page.gap
        width: 320
        height: rangeColumn.implicitHeight + 2 * page.gap
        radius: Theme.radius
        color: Theme.colors.SurfaceColor
        border.color: Theme.colors.BorderColor
        Column {
            id: rangeColumn
            objectName: "DateRangeList"
            x: page.gap
            y: page.gap
            width: parent.width - 2 * page.gap
            Repeater {
                model: [{ name: "LastCloseout", text: "Last Closeout" }, { name: "Today", text: "Today" },
                        { name: "Yesterday", text: "Yesterday" }, { name: "Last7Days", text: "Last 7 days" },
                        { name: "Custom", text: Tr.text("CardOrderCustomRange/Text", Tr.revision) }]
                ListRow {
                    required property var modelData
                    required property int index
                    objectName: "dateRange_" + modelData.name
                    width: rangeColumn.width
                    title: modelData.text
                    selected: ctrl.rangeIndex === index
                    onClicked: {
                        page.rangeListOpen = false
                        ctrl.dateChanged(index)
                    }
                }
            }
        }
    }
}
