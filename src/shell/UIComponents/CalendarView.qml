import QtQuick
import QtQuick.Controls.Basic
import VelkPos

// A month calendar with previous/next month buttons; a tap on a day raises picked with the
// day's year, month (1-12) and day. `selected` (a Date, or null) is highlighted.
Column {
    id: cal
    property int year: new Date().getFullYear()
    property int month: new Date().getMonth()  // 0-11, as the grid counts
    property var selected: null
    property string prefix: "calendar"
    signal picked(int year, int month, int day)

    spacing: Theme.grid
    width: 7 * 48

    Row {
        width: parent.width
        VelkButton {
            objectName: cal.prefix + "Prev"
            kind: "plain"
            glyph: "\uE76B"
            Accessible.name: Tr.text("PreviousMonthText/Text", Tr.revision)
            onClicked: { if (cal.month === 0) { cal.month = 11; cal.year -= 1 } else cal.month -= 1 }
        }
        Text {
            objectName: cal.prefix + "Month"
            width: parent.width - 2 * Theme.touch
            height: Theme.touch
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: cal.year + " / " + (cal.month + 1)
            color: Theme.colors.PrimaryTextColor
            font.pixelSize: Theme.fontBody
            font.weight: Font.DemiBold
        }
        VelkButton {
            objectName: cal.prefix + "Next"
            kind: "plain"
            glyph: "\uE76C"
            Accessible.name: Tr.text("NextMonthText/Text", Tr.revision)
            onClicked: { if (cal.month === 11) { cal.month = 0; cal.year += 1 } else cal.month += 1 }
        }
    }
    DayOfWeekRow {
        width: parent.width
        locale: Qt.locale(Tr.text("CalendarLocale", Tr.revision))
        delegate: Text {
            required property string shortName
            text: shortName
            horizontalAlignment: Text.AlignHCenter
            color: Theme.colors.SecondaryTextColor
            font.pixelSize: Theme.fontSmall
        }
    }
    MonthGrid {
        id: grid
        width: parent.width
        year: cal.year
        month: cal.month
        locale: Qt.locale(Tr.text("CalendarLocale", Tr.revision))
        delegate: Rectangle {
            id: dayCell
            required property int day
            required property int month
            required property int year
            readonly property bool inMonth: month === grid.month
            readonly property bool isSelected: !!cal.selected && cal.selected.getFullYear() === year
                                               && cal.selected.getMonth() === month && cal.selected.getDate() === day
            objectName: inMonth ? cal.prefix + "Day" + day : ""
            implicitWidth: 48
            implicitHeight: 40
            radius: Theme.radius
            color: isSelected ? Theme.colors.ThemeColorPrimary : "transparent"
            Accessible.role: Accessible.Button
            Accessible.name: "" + day
            Accessible.selected: isSelected
            Accessible.ignored: !inMonth
            Accessible.onPressAction: if (inMonth) cal.picked(year, month + 1, day)
            Text {
                anchors.centerIn: parent
                text: "" + dayCell.day
                color: dayCell.isSelected ? Theme.colors.OnPrimaryText
                       : dayCell.inMonth ? Theme.colors.PrimaryTextColor : Theme.colors.DisabledColor
                font.pixelSize: Theme.fontBody
            }
            MouseArea {
                anchors.fill: parent
                enabled: dayCell.inMonth
                onClicked: cal.picked(dayCell.year, dayCell.month + 1, dayCell.day)
            }
        }
    }
}
