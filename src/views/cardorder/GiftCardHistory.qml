import QtQuick
import VelkPos

// The gift-card sales of one day, newest first: the previous and next day, a calendar to pick
// one, and the list whose rows open the card-order preview.
Rectangle {
    id: page
    property alias controller: ctrl
    property string stateName
    property var navigationParameter
    readonly property var vm: ctrl.viewModel
    readonly property int gap: Theme.grid
    property bool calendarOpen: false
    color: Theme.colors.ThemeBackgroundColor

    GiftCardHistoryController { id: ctrl }
    Timer {
        interval: 0
        running: true
        onTriggered: ctrl.navigatedTo(page.navigationParameter)
    }

    readonly property var columns: [
        { key: "CardOrderIDColumn/Text", role: "orderID", w: 0.22, right: false },
        { key: "CardOrderTimeColumn/Text", role: "invoiceTime", w: 0.2, right: false },
        { key: "CardOrderCashierColumn/Text", role: "cashierName", w: 0.16, right: false },
        { key: "CardOrderStatusColumn/Text", role: "status", w: 0.12, right: false },
        { key: "CardOrderPaymentColumn/Text", role: "payment", w: 0.16, right: false },
        { key: "CardOrderTotalColumn/Text", role: "total", w: 0.14, right: true }
    ]

    Row {
        id: dayBar
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 2 * page.gap
        spacing: page.gap
        VelkButton {
            objectName: "giftHistoryPrevDay"
            main: true
            kind: "plain"
            glyph: "\uE76B"
            Accessible.name: Tr.text("GiftHistoryPrevious/Text", Tr.revision)
            onClicked: ctrl.prevDate()
        }
        VelkButton {
            objectName: "TransDatePicker"
            main: true
            kind: page.calendarOpen ? "primary" : "plain"
            glyph: "\uE787"
            text: page.vm.SelectedDateText
            onClicked: page.calendarOpen = !page.calendarOpen
        }
        VelkButton {
            objectName: "giftHistoryNextDay"
            main: true
            kind: "plain"
            glyph: "\uE76C"
            Accessible.name: Tr.text("GiftHistoryNext/Text", Tr.revision)
            onClicked: ctrl.nextDate()
        }
    }

    VelkButton {
        objectName: "giftHistoryGiftCardButton"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 2 * page.gap
        main: true
        glyph: "\uE8C7"
        text: Tr.text("GiftHistoryGiftCard/Text", Tr.revision)
        onClicked: ctrl.giftCardClick()
    }

    Rectangle {
        id: listFrame
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: dayBar.bottom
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
        ListView {
            id: list
            objectName: "giftHistoryList"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: header.bottom
            anchors.bottom: parent.bottom
            anchors.margins: 1
            clip: true
            model: page.vm.GiftCardOrderHistory
            delegate: Rectangle {
                id: rowItem
                required property int index
                required property string orderID
                required property string invoiceTime
                required property string cashierName
                required property string status
                required property string payment
                required property string total
                objectName: "giftHistoryRow_" + orderID
                width: ListView.view.width
                height: Theme.touch + page.gap
                color: rowArea.pressed ? Theme.colors.PressedOverlay : (index % 2 ? Theme.colors.ThemeBackgroundColor : Theme.colors.SurfaceColor)
                Accessible.role: Accessible.ListItem
                Accessible.name: orderID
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
                    onClicked: ctrl.rowTapped(rowItem.orderID)
                }
            }
        }
        Text {
            objectName: "giftHistoryEmptyText"
            anchors.centerIn: parent
            visible: list.count === 0
            text: Tr.text("GiftHistoryNone/Text", Tr.revision)
            color: Theme.colors.SecondaryTextColor
            font.pixelSize: Theme.fontBody
        }
    }

    // ---- The calendar
    MouseArea {
        anchors.fill: parent
        visible: page.calendarOpen
        onClicked: page.calendarOpen = false
    }
    Rectangle {
        objectName: "giftHistoryCalendar"
        visible: page.calendarOpen
        x: dayBar.x + dayBar.children[1].x
        y: dayBar.y + dayBar.height + page.gap
        width: calendar.width + 4 * page.gap
        height: calendar.implicitHeight + 4 * page.gap
        radius: Theme.radius
        color: Theme.colors.SurfaceColor
        border.color: Theme.colors.BorderColor
        MouseArea { anchors.fill: parent }
        CalendarView {
            id: calendar
            x: 2 * page.gap
            y: 2 * page.gap
            prefix: "giftHistoryCalendar"
            selected: new Date(page.vm.SelectedDay.getFullYear(), page.vm.SelectedDay.getMonth(), page.vm.SelectedDay.getDate())
            onPicked: function(year, month, day) {
                page.calendarOpen = false
                ctrl.datePicked(year, month, day)
            }
        }
    }
}
