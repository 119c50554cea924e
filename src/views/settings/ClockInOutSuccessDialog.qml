import QtQuick
import VelkPos

// The welcome after a clock-in and the goodbye after a clock-out: the greeting and the name on
// one line, the phrase of the day, the time worked (goodbye) and the shift (when there is one).
DialogFrame {
    id: view
    objectName: "clockSuccessDialog"

    Text {
        objectName: "clockGreetingLine"
        width: parent.width
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: view.dialog ? view.dialog.greeting + " " + view.dialog.staffName : ""
        color: Theme.colors.PrimaryTextColor
        font.pixelSize: Theme.fontLarge
        font.weight: Font.Bold
    }
    Text {
        objectName: "clockPhraseOfTheDay"
        width: parent.width
        text: view.dialog ? view.dialog.phrase : ""
        color: Theme.colors.PrimaryTextColor
        font.pixelSize: Theme.fontTitle
    }
    Column {
        objectName: "clockAttendanceGrid"
        visible: view.dialog ? view.dialog.attendanceShown : false
        Text {
            text: Tr.text("ClockAttendanceText/Text", Tr.revision)
            color: Theme.colors.SecondaryTextColor
            font.pixelSize: Theme.fontSmall
        }
        Text {
            objectName: "clockAttendanceRecord"
            text: view.dialog ? view.dialog.attendanceRecord : ""
            color: Theme.colors.PrimaryTextColor
            font.pixelSize: Theme.fontBody
        }
    }
    Column {
        objectName: "clockShiftGrid"
        visible: view.dialog ? view.dialog.shiftShown : false
        Text {
            text: Tr.text("ClockShiftText/Text", Tr.revision)
            color: Theme.colors.SecondaryTextColor
            font.pixelSize: Theme.fontSmall
        }
        Text {
            objectName: "clockShiftRecord"
            text: view.dialog ? view.dialog.shiftRecord : ""
            color: Theme.colors.PrimaryTextColor
            font.pixelSize: Theme.fontBody
        }
    }
    VelkButton {
        objectName: "clockSuccessCloseButton"
        anchors.right: parent.right
        text: Tr.text("OkText/Content", Tr.revision)
        onClicked: view.dialog.close()
    }
}
