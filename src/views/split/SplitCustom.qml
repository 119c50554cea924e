import QtQuick
import VelkPos

// Split by amounts: the order total, what remains and the amount being keyed on the left with
// the keypad; the checks made so far, each with its amount, on the right.
Item {
    id: customPage
    objectName: "splitCustomPage"
    property var controller

    Rectangle {
        id: entryPanel
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.margins: 2 * Theme.grid
        width: 420
        radius: Theme.radius
        color: Theme.colors.SurfaceColor
        border.color: Theme.colors.BorderColor
        border.width: 1

        Column {
            id: figures
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 2 * Theme.grid
            spacing: Theme.grid
            Repeater {
                model: [
                    { name: "orderTotalText", key: "SplitOrderTotalText/Text", value: SplitChecks.orderTotal },
                    { name: "amountRemainingText", key: "AmountRemainingText/Text", value: SplitChecks.amountRemaining }
                ]
                Item {
                    width: figures.width
                    height: Theme.touch - Theme.grid
                    Text {
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        text: Tr.text(modelData.key, Tr.revision)
                        color: Theme.colors.SecondaryTextColor
                        font.pixelSize: Theme.fontBody
                    }
                    Text {
                        objectName: modelData.name
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData.value
                        color: Theme.colors.PrimaryTextColor
                        font.pixelSize: Theme.fontTitle
                        font.weight: Font.DemiBold
                    }
                }
            }
            Rectangle {
                width: figures.width
                height: Theme.touchMain
                radius: Theme.radius
                color: Theme.colors.ThemeBackgroundColor
                border.color: Theme.colors.ThemeColorPrimary
                border.width: 2
                Text {
                    anchors.left: parent.left
                    anchors.leftMargin: 2 * Theme.grid
                    anchors.verticalCenter: parent.verticalCenter
                    text: Tr.text("CheckAmountText/Text", Tr.revision)
                    color: Theme.colors.SecondaryTextColor
                    font.pixelSize: Theme.fontBody
                }
                Text {
                    objectName: "checkAmountText"
                    anchors.right: parent.right
                    anchors.rightMargin: 2 * Theme.grid
                    anchors.verticalCenter: parent.verticalCenter
                    text: SplitChecks.checkAmount
                    color: Theme.colors.PrimaryTextColor
                    font.pixelSize: Theme.fontLarge
                    font.weight: Font.DemiBold
                }
            }
        }

        Grid {
            id: keypad
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: figures.bottom
            anchors.topMargin: 2 * Theme.grid
            columns: 3
            spacing: Theme.grid
            Repeater {
                model: ["7", "8", "9", "4", "5", "6", "1", "2", "3", "00", "0"]
                KeypadKey {
                    objectName: "keypadKey_" + modelData
                    width: 120
                    text: modelData
                    onClicked: customPage.controller.key(modelData)
                }
            }
            KeypadKey {
                objectName: "keypadBackspace"
                width: 120
                glyph: "\uE72B"
                Accessible.name: Tr.text("BackspaceText/Text", Tr.revision)
                onClicked: customPage.controller.backspace()
            }
        }

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 2 * Theme.grid
            spacing: Theme.grid
            VelkButton {
                objectName: "setRemainderButton"
                main: true
                width: 184
                kind: "secondary"
                text: Tr.text("RemainderText/Text", Tr.revision)
                onClicked: customPage.controller.remainder()
            }
            VelkButton {
                objectName: "doSplitButton"
                main: true
                width: 184
                glyph: "\uE710"
                text: Tr.text("AddCheckText/Text", Tr.revision)
                onClicked: customPage.controller.addAmountCheck()
            }
        }
    }

    ListView {
        objectName: "splitCustomList"
        anchors.left: entryPanel.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.margins: 2 * Theme.grid
        spacing: Theme.grid
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: SplitChecks.splitChecks
        delegate: Rectangle {
            width: ListView.view.width
            height: Theme.touchMain + Theme.grid
            radius: Theme.radius
            color: Theme.colors.SurfaceColor
            border.color: Theme.colors.BorderColor
            border.width: 1
            Text {
                anchors.left: parent.left
                anchors.leftMargin: 2 * Theme.grid
                anchors.verticalCenter: parent.verticalCenter
                text: Tr.text("CheckText/Text", Tr.revision) + " " + model.checkCount
                color: Theme.colors.PrimaryTextColor
                font.pixelSize: Theme.fontTitle
                font.weight: Font.DemiBold
            }
            Text {
                objectName: "customTotal_" + model.checkCount
                anchors.right: deleteButton.left
                anchors.rightMargin: 3 * Theme.grid
                anchors.verticalCenter: parent.verticalCenter
                text: model.customTotal
                color: Theme.colors.PrimaryTextColor
                font.pixelSize: Theme.fontTitle
                font.weight: Font.DemiBold
            }
            VelkButton {
                id: deleteButton
                objectName: "deleteCheckButton_" + model.checkCount
                anchors.right: parent.right
                anchors.rightMargin: Theme.grid
                anchors.verticalCenter: parent.verticalCenter
                kind: "danger"
                glyph: "\uE74D"
                Accessible.name: Tr.text("DeleteCheckText/Text", Tr.revision)
                onClicked: customPage.controller.deleteCheck(model.checkCount)
            }
        }
    }
}
