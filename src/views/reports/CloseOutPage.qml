import QtQuick
import QtQuick.Controls.Basic
import VelkPos

// The close-out: the end of day (this terminal or all) or a shift (slot, times, staff), the
// report's preview, and the print and close-out buttons.
Rectangle {
    id: page
    property alias controller: ctrl
    property string stateName
    property var navigationParameter
    readonly property var vm: ctrl.viewModel
    readonly property int gap: Theme.grid
    color: Theme.colors.ThemeBackgroundColor

    CloseOutPageController { id: ctrl }
    Timer {
        interval: 0
        running: true
        onTriggered: ctrl.navigatedTo(page.navigationParameter)
    }

    component Label: Text {
        color: Theme.colors.SecondaryTextColor
        font.pixelSize: Theme.fontSmall
    }
    component Choice: ComboBox {
        id: box
        height: Theme.touch
        font.pixelSize: Theme.fontBody
        Accessible.name: displayText
        background: Rectangle {
            radius: Theme.radius
            color: Theme.colors.SurfaceColor
            border.color: Theme.colors.BorderColor
        }
        contentItem: Text {
            leftPadding: 2 * Theme.grid
            text: box.displayText
            color: Theme.colors.PrimaryTextColor
            font: box.font
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
    }

    // ---- Choices
    Column {
        id: side
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.margins: 2 * page.gap
        width: 380
        spacing: 2 * page.gap

        Row {
            spacing: page.gap
            VelkButton {
                objectName: "closeoutEodButton"
                width: 184
                main: true
                kind: page.vm.isEOD ? "primary" : "plain"
                text: Tr.text("CloseoutEodTab/Text", Tr.revision)
                onClicked: page.vm.isShift = false
            }
            VelkButton {
                objectName: "closeoutShiftButton"
                width: 184
                main: true
                kind: page.vm.isShift ? "primary" : "plain"
                text: Tr.text("CloseoutShiftTab/Text", Tr.revision)
                onClicked: page.vm.isShift = true
            }
        }

        Column {
            visible: page.vm.isEOD
            spacing: page.gap
            Label { text: Tr.text("CloseoutTerminalLabel/Text", Tr.revision) }
            Row {
                spacing: page.gap
                VelkButton {
                    objectName: "closeoutAllTerminalsButton"
                    width: 184
                    kind: page.vm.isAllTerminal ? "primary" : "plain"
                    text: Tr.text("CloseoutAllTerminals/Text", Tr.revision)
                    onClicked: ctrl.allTerminal()
                }
                VelkButton {
                    objectName: "closeoutThisTerminalButton"
                    width: 184
                    kind: page.vm.isAllTerminal ? "plain" : "primary"
                    text: Tr.text("CloseoutThisTerminal/Text", Tr.revision)
                    onClicked: ctrl.thisTerminal()
                }
            }
        }

        Column {
            visible: page.vm.isShift
            spacing: page.gap
            Label {
                visible: slotBox.visible
                text: Tr.text("CloseoutSlotLabel/Text", Tr.revision)
            }
            Choice {
                id: slotBox
                objectName: "closeoutSlotBox"
                width: 376
                visible: page.vm.timeNames.length >= 2
                model: page.vm.timeNames
                currentIndex: page.vm.currentTimeIndex
                onActivated: (index) => page.vm.currentTimeIndex = index
            }
            Label { text: Tr.text("CloseoutFromLabel/Text", Tr.revision) }
            NoLocaleTimePicker {
                objectName: "closeoutStartPicker"
                enabled: !page.vm.blockTimeEdit
                selectedTime: page.vm.startTime
                onSelectedTimeChanged: if (selectedTime !== undefined) page.vm.startTime = selectedTime
            }
            Label { text: Tr.text("CloseoutToLabel/Text", Tr.revision) }
            NoLocaleTimePicker {
                objectName: "closeoutEndPicker"
                enabled: !page.vm.blockTimeEdit
                selectedTime: page.vm.endTime
                onSelectedTimeChanged: if (selectedTime !== undefined) page.vm.endTime = selectedTime
            }
            Label { text: Tr.text("CloseoutStaffLabel/Text", Tr.revision) }
            Choice {
                objectName: "closeoutStaffBox"
                width: 376
                model: page.vm.staffNames
                currentIndex: page.vm.currentStaffIndex
                onActivated: (index) => page.vm.currentStaffIndex = index
            }
        }
    }

    Row {
        anchors.left: side.left
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 2 * page.gap
        spacing: page.gap
        VelkButton {
            objectName: "closeoutPrintButton"
            width: 184
            main: true
            kind: "plain"
            glyph: "\uE749"
            text: Tr.text("CCPrintBtn/Content", Tr.revision)
            onClicked: ctrl.print()
        }
        VelkButton {
            objectName: "closeoutButton"
            width: 184
            main: true
            kind: "secondary"
            enabled: ctrl.closeoutEnabled
            text: Tr.text("CloseoutBtn/Content", Tr.revision)
            onClicked: ctrl.closeOut()
        }
    }

    // ---- Preview
    Rectangle {
        anchors.left: side.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.margins: 2 * page.gap
        color: Theme.colors.SurfaceColor
        border.color: Theme.colors.BorderColor
        radius: Theme.radius
        clip: true

        CloseoutPreview {
            id: preview
            objectName: "closeoutPreview"
            anchors.fill: parent
            anchors.margins: page.gap
            model: page.vm
            Accessible.role: Accessible.Graphic
            Accessible.name: Tr.text("CloseoutPreviewName/Text", Tr.revision)
        }
        Text {
            objectName: "closeoutInvalidFormat"
            anchors.centerIn: parent
            width: parent.width - 4 * page.gap
            visible: page.vm.showInvalidCloseoutMessage
            text: Tr.text("InvalidCloseoutFormat/Text", Tr.revision)
            color: Theme.colors.AlertText
            font.pixelSize: Theme.fontBody
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
