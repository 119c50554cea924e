import QtQuick
import VelkPos

// A date range on two calendars: it closes once both dates are picked; a tap outside gives up.
DialogFrame {
    id: view
    objectName: "fromToDialog"
    cardWidth: 2 * 7 * 48 + 10 * Theme.grid
    onShownChanged: {
        if (!shown) return
        const now = new Date()
        for (const cal of [fromCal, toCal]) { cal.year = now.getFullYear(); cal.month = now.getMonth() }
    }

    Row {
        spacing: 4 * Theme.grid
        Column {
            spacing: Theme.grid
            Text {
                objectName: "fromDateText"
                text: Tr.text("FromText/Text", Tr.revision) + " " + (view.dialog ? view.dialog.fromText : "")
                color: Theme.colors.PrimaryTextColor
                font.pixelSize: Theme.fontBody
                font.weight: Font.DemiBold
            }
            CalendarView {
                id: fromCal
                prefix: "from"
                selected: view.dialog && view.dialog.fromText.length > 0 ? view.dialog.fromDate : null
                onPicked: (y, m, d) => view.dialog.pickFrom(y, m, d)
            }
        }
        Column {
            spacing: Theme.grid
            Text {
                objectName: "toDateText"
                text: Tr.text("ToText/Text", Tr.revision) + " " + (view.dialog ? view.dialog.toText : "")
                color: Theme.colors.PrimaryTextColor
                font.pixelSize: Theme.fontBody
                font.weight: Font.DemiBold
            }
            CalendarView {
                id: toCal
                prefix: "to"
                selected: view.dialog && view.dialog.toText.length > 0 ? view.dialog.toDate : null
                onPicked: (y, m, d) => view.dialog.pickTo(y, m, d)
            }
        }
    }
}
