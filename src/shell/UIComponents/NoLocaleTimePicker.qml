import QtQuick
import QtQuick.Controls.Basic
import VelkPos

// A 12-hour time picker that shows "01".."12", "00".."55" and "AM"/"PM" whatever the
// machine's locale. `selectedTime` is a time (Date) or undefined.
Row {
    id: picker
    property alias selectedTime: controller.selectedTime
    readonly property string displayTime: controller.displayTime
    spacing: Theme.grid

    NoLocaleTimePickerController { id: controller }

    component Part: ComboBox {
        id: box
        property string selectedText
        signal picked(string text)
        width: 96
        height: Theme.touch
        font.pixelSize: Theme.fontBody
        currentIndex: model ? model.indexOf(selectedText) : -1
        displayText: currentIndex < 0 ? "--" : currentText
        onActivated: (index) => picked(model[index])
        Accessible.name: displayText

        background: Rectangle {
            radius: Theme.radius
            color: Theme.colors.SurfaceColor
            border.color: Theme.colors.BorderColor
            border.width: box.activeFocus ? 2 : 1
        }
        contentItem: Text {
            leftPadding: 2 * Theme.grid
            rightPadding: box.indicator.width + Theme.grid
            text: box.displayText
            color: box.currentIndex < 0 ? Theme.colors.SecondaryTextColor : Theme.colors.PrimaryTextColor
            font: box.font
            verticalAlignment: Text.AlignVCenter
        }
    }

    Part {
        objectName: "pickerHours"
        model: controller.hours
        selectedText: controller.selectedHours
        onPicked: (text) => controller.hourChanged(text)
    }
    Part {
        objectName: "pickerMinutes"
        model: controller.minutes
        selectedText: controller.selectedMinutes
        onPicked: (text) => controller.minuteChanged(text)
    }
    Part {
        objectName: "pickerMeridians"
        model: controller.meridians
        selectedText: controller.selectedMeridians
        onPicked: (text) => controller.meridianChanged(text)
    }
    Text {
        objectName: "timeDisplay"
        height: Theme.touch
        verticalAlignment: Text.AlignVCenter
        text: controller.displayTime
        color: Theme.colors.PrimaryTextColor
        font.pixelSize: Theme.fontBody
    }
}
