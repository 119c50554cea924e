import QtQuick
import QtQuick.Controls.Basic
import VelkPos

// The orders overview: the range button with its presets, the search panel (phone, receipt),
// the sort label, the status and type filters, and the orders of the range as a list that
// fills in as it scrolls. A row opens the order's preview with its actions.
Rectangle {
    id: page
    property alias controller: ctrl
    property string stateName
    property var navigationParameter
    readonly property var vm: ctrl.viewModel
    readonly property int gap: Theme.grid
    color: Theme.colors.ThemeBackgroundColor

    OrdersOverviewController { id: ctrl }
    Timer {
        interval: 0
        running: true
        onTriggered: ctrl.navigatedTo()
    }
    Component.onDestruction: ctrl.destroyed()

    // A tap on the page background closes the search panel.
    MouseArea {
        anchors.fill: parent
        onClicked: ctrl.hideSearch()
    }

    // ---- Range, search, sort, online orders
    Row {
        id: topBar
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 2 * page.gap
        spacing: 2 * page.gap
        height: Theme.touchMain

        VelkButton {
            id: rangeButton
            objectName: "overviewDateRangeButton"
            main: true
            kind: "secondary"
            width: 320
            text: ctrl.dateRangeText
            onClicked: rangePopup.open()
        }
        VelkButton {
            objectName: "overviewSearchToggle"
            main: true
            kind: ctrl.searchVisible ? "primary" : "plain"
            text: Tr.text("OverviewSearchText/Text", Tr.revision)
            onClicked: ctrl.toggleSearch()
        }
        VelkButton {
            objectName: "overviewSortButton"
            main: true
            kind: "plain"
            text: Tr.text("OverviewSortText/Text", Tr.revision) + "  " + (page.vm.SortAngle === 0 ? "\u25B2" : "\u25BC")
            onClicked: ctrl.sortClick()
        }
        VelkButton {
            objectName: "overviewOnlineOrdersButton"
            main: true
            kind: "plain"
            text: Tr.text("OnlineOrderText/Text", Tr.revision)
            onClicked: ctrl.onlineOrders()
        }
    }

    Popup {
        id: rangePopup
        objectName: "overviewDateRangeFlyout"
        x: rangeButton.x + 2 * page.gap
        y: topBar.y + topBar.height + page.gap
        width: rangeButton.width
        padding: page.gap
        background: Rectangle {
            color: Theme.colors.SurfaceColor
            border.color: Theme.colors.BorderColor
            radius: Theme.radius
        }
        contentItem: Column {
            spacing: page.gap
            Repeater {
                model: ctrl.rangeTexts()
                VelkButton {
                    required property string modelData
                    required property int index
                    objectName: "overviewDateRange_" + index
                    width: rangePopup.width - 2 * page.gap
                    kind: "plain"
                    text: modelData
                    onClicked: {
                        rangePopup.close()
                        ctrl.dateChanged(index)
                    }
                }
            }
        }
    }

    // ---- The search panel
    Row {
        id: searchPanel
        objectName: "overviewSearchPanel"
        visible: ctrl.searchVisible
        anchors.left: parent.left
        anchors.top: topBar.bottom
        anchors.margins: 2 * page.gap
        spacing: 2 * page.gap
        height: visible ? Theme.touch : 0
        VelkButton {
            objectName: "overviewPhoneSearch"
            kind: "plain"
            text: Tr.text("OverviewPhoneText/Text", Tr.revision) + (page.vm.SearchPhone.length ? ": " + page.vm.SearchPhone : "")
            onClicked: ctrl.phoneSearch()
        }
        VelkButton {
            objectName: "overviewReceiptSearch"
            kind: "plain"
            text: Tr.text("OverviewReceiptText/Text", Tr.revision) + (page.vm.SearchSeqNum.length ? ": " + page.vm.SearchSeqNum : "")
            onClicked: ctrl.receiptSearch()
        }
    }

    // ---- Status and type filters
    Column {
        id: filters
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: searchPanel.bottom
        anchors.margins: 2 * page.gap
        spacing: page.gap
        Row {
            objectName: "overviewOrderStatuses"
            spacing: page.gap
            Repeater {
                model: [
                    { tag: "all", key: "OverviewAllText/Text" },
                    { tag: "open", key: "OverviewOpenText/Text" },
                    { tag: "paid", key: "OverviewPaidText/Text" },
                    { tag: "void", key: "OverviewVoidText/Text" },
                    { tag: "combined", key: "OverviewCombinedText/Text" }
                ]
                VelkButton {
                    required property var modelData
                    objectName: "overviewStatus_" + modelData.tag
                    kind: page.vm.CurrentStatusFilter === modelData.tag ? "primary" : "plain"
                    text: Tr.text(modelData.key, Tr.revision)
                    onClicked: ctrl.filterStatus(modelData.tag)
                }
            }
        }
        Row {
            objectName: "overviewOrderTypes"
            spacing: page.gap
            Repeater {
                model: [
                    { tag: "all", text: Tr.text("OverviewAllText/Text", Tr.revision) },
                    { tag: "online", text: Tr.text("OverviewOnlineText/Text", Tr.revision) },
                    { tag: "stay", text: page.vm.StayText },
                    { tag: "to go", text: Tr.text("ToGoText/Text", Tr.revision) },
                    { tag: "delivery", text: Tr.text("DeliveryText/Text", Tr.revision) },
                    { tag: "pickup", text: Tr.text("PickupText/Text", Tr.revision) }
                ]
                VelkButton {
                    required property var modelData
                    objectName: "overviewType_" + modelData.tag.replace(" ", "")
                    kind: page.vm.CurrentTypeFilter === modelData.tag ? "primary" : "plain"
                    text: modelData.text
                    onClicked: ctrl.filterType(modelData.tag)
                }
            }
        }
    }

    // ---- The orders
    ListView {
        id: orderList
        objectName: "overviewOrderList"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: filters.bottom
        anchors.bottom: parent.bottom
        anchors.margins: 2 * page.gap
        clip: true
        spacing: page.gap
        model: page.vm.DisplayedOrdersList
        delegate: OrdersOverviewRow {
            required property var model
            width: ListView.view.width
            rowModel: model
            onTapped: ctrl.orderClicked(model.orderId)
        }
        Text {
            anchors.centerIn: parent
            visible: orderList.count === 0
            text: Tr.text("OverviewNoOrders/Text", Tr.revision)
            color: Theme.colors.SecondaryTextColor
            font.pixelSize: Theme.fontTitle
        }
    }
}
