import QtQuick
import VelkPos

// The due time: a date, an hour 1-12, minutes in fives, AM/PM and the preparation minutes.
DialogFrame {
    id: view
    objectName: "dateTimeDialog"
    cardWidth: 7 * 48 + 6 * 64 + 10 * Theme.grid
    title: dialog ? dialog.selectTimeText : ""
    readonly property var vm: dialog ? dialog.viewModel : null

    Row {
        spacing: 4 * Theme.grid
        CalendarView {
            id: cal
            prefix: "due"
            year: view.vm ? view.vm.DefaultDateTime.getFullYear() : new Date().getFullYear()
            month: view.vm ? view.vm.DefaultDateTime.getMonth() : new Date().getMonth()
            selected: view.vm ? view.vm.DefaultDateTime : null
            onPicked: (y, m, d) => view.vm.pickDate(y, m, d)
        }
        Column {
            spacing: Theme.grid
            Grid {
                columns: 6
                spacing: 4
                Repeater {
                    model: view.vm ? view.vm.AllowedHours : []
                    VelkButton {
                        objectName: "hour" + modelData
                        width: 60
                        kind: view.vm && view.vm.SelectedHour === modelData ? "primary" : "plain"
                        text: modelData < 10 ? "0" + modelData : "" + modelData
                        onClicked: view.vm.SelectedHour = modelData
                    }
                }
            }
            Grid {
                columns: 6
                spacing: 4
                Repeater {
                    model: view.vm ? view.vm.AllowedMinutes : []
                    VelkButton {
                        objectName: "minute" + modelData
                        width: 60
                        kind: view.vm && view.vm.SelectedMinutes === modelData ? "primary" : "plain"
                        text: modelData
                        onClicked: view.vm.SelectedMinutes = modelData
                    }
                }
            }
            Row {
                spacing: 2 * Theme.grid
                VelkButton {
                    objectName: "periodBtn"
                    kind: "secondary"
                    text: view.vm ? view.vm.Period : ""
                    onClicked: view.dialog.togglePeriod()
                }
                VelkButton {
                    objectName: "prepLess"
                    kind: "plain"
                    text: "-"
                    onClicked: view.vm.PrepMinutes = Math.max(0, view.vm.PrepMinutes - 5)
                }
                Text {
                    objectName: "prepMinutes"
                    height: Theme.touch
                    verticalAlignment: Text.AlignVCenter
                    text: view.vm ? "" + view.vm.PrepMinutes : ""
                    color: Theme.colors.PrimaryTextColor
                    font.pixelSize: Theme.fontTitle
                }
                VelkButton {
                    objectName: "prepMore"
                    kind: "plain"
                    text: "+"
                    onClicked: view.vm.PrepMinutes = view.vm.PrepMinutes + 5
                }
            }
        }
    }
    Row {
        anchors.right: parent.right
        spacing: 2 * Theme.grid
        VelkButton {
            objectName: "closeBtn"
            kind: "plain"
            text: Tr.text("CancelText/Content", Tr.revision)
            onClicked: view.dialog.close()
        }
        VelkButton {
            objectName: "enterBtn"
            text: Tr.text("ConfirmBtn/Content", Tr.revision)
            onClicked: view.dialog.enter()
        }
    }
}
