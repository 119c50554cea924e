import QtQuick
import VelkPos

// A clock-out well past the end of the shift: the time worked, the shift and the hours over it,
// with the choice to request the overtime or to clock out plainly.
DialogFrame {
    id: view
    objectName: "overtimeDialog"
    title: Tr.text("OvertimeTitle/Text", Tr.revision)

    Text {
        objectName: "overtimeStaffName"
        width: parent.width
        text: view.dialog ? view.dialog.staffName : ""
        color: Theme.colors.PrimaryTextColor
        font.pixelSize: Theme.fontLarge
        font.weight: Font.Bold
        elide: Text.ElideRight
    }
    Column {
        width: parent.width
        spacing: Theme.grid
        Repeater {
            model: [
                { key: "OvertimeAttendedText/Text", name: "overtimeAttendance", value: view.dialog ? view.dialog.attendanceRecord : "" },
                { key: "OvertimeScheduledText/Text", name: "overtimeShift", value: view.dialog ? view.dialog.shiftRecord : "" },
                { key: "OvertimeHoursText/Text", name: "overtimeHours", value: view.dialog ? view.dialog.overtimeHours : "" }
            ]
            delegate: Column {
                required property var modelData
                width: parent.width
                Text {
                    text: Tr.text(modelData.key, Tr.revision)
                    color: Theme.colors.SecondaryTextColor
                    font.pixelSize: Theme.fontSmall
                }
                Text {
                    objectName: modelData.name
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: modelData.value
                    color: Theme.colors.PrimaryTextColor
                    font.pixelSize: Theme.fontBody
                }
            }
        }
    }
    Row {
        anchors.right: parent.right
        spacing: 2 * Theme.grid
        VelkButton {
            objectName: "overtimeDenyButton"
            kind: "plain"
            text: Tr.text("OvertimeDenyText/Text", Tr.revision)
            onClicked: view.dialog.deny()
        }
        VelkButton {
            objectName: "overtimeApproveButton"
            text: Tr.text("OvertimeApproveText/Text", Tr.revision)
            onClicked: view.dialog.approve()
        }
    }
}
