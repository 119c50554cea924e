import QtQuick
import VelkPos

// The reason for rejecting (or voiding) a delivery-platform order: one of five reasons and an
// explanation, which "Other" needs (the box shows the alert colour until one is typed).
DialogFrame {
    id: view
    objectName: "rejectDialog"
    title: Tr.text("OnlineRejectTitle/Text", Tr.revision) + (view.dialog && view.dialog.order.orderNumber
           ? "  #" + view.dialog.order.orderNumber : "")

    Repeater {
        model: view.dialog ? view.dialog.reasons : []
        Rectangle {
            required property var modelData
            readonly property bool chosen: view.dialog && view.dialog.rejectReason === modelData.code
            objectName: "rejectReason_" + modelData.code
            width: parent ? parent.width : 0
            height: Theme.touch
            color: "transparent"
            Accessible.role: Accessible.RadioButton
            Accessible.name: reasonText.text
            Accessible.checked: chosen
            Accessible.onPressAction: view.dialog.choose(modelData.code)
            Rectangle {
                id: radio
                anchors.verticalCenter: parent.verticalCenter
                width: 28
                height: 28
                radius: 14
                color: "transparent"
                border.color: parent.chosen ? Theme.colors.ThemeColorPrimary : Theme.colors.BorderColor
                border.width: 2
                Rectangle {
                    anchors.centerIn: parent
                    visible: parent.parent.chosen
                    width: 14
                    height: 14
                    radius: 7
                    color: Theme.colors.ThemeColorPrimary
                }
            }
            Text {
                id: reasonText
                anchors.left: radio.right
                anchors.leftMargin: 2 * Theme.grid
                anchors.verticalCenter: parent.verticalCenter
                text: Tr.text(modelData.textKey, Tr.revision)
                color: Theme.colors.PrimaryTextColor
                font.pixelSize: Theme.fontBody
            }
            MouseArea {
                anchors.fill: parent
                onClicked: view.dialog.choose(parent.modelData.code)
            }
        }
    }
    FormTextField {
        objectName: "rejectExplanation"
        width: parent.width
        hint: Tr.text("OnlineRejectExplanationHint/Text", Tr.revision)
        text: view.dialog ? view.dialog.explanation : ""
        borderColor: view.dialog && view.dialog.explanationAlert ? Theme.colors.AlertText : Theme.colors.BorderColor
        onEdited: function(text) { view.dialog.explanation = text }
    }
    Row {
        anchors.right: parent.right
        spacing: 2 * Theme.grid
        VelkButton {
            objectName: "rejectCancelButton"
            kind: "plain"
            text: Tr.text("CancelText/Content", Tr.revision)
            onClicked: view.dialog.cancel()
        }
        VelkButton {
            objectName: "rejectFinishButton"
            kind: "danger"
            text: Tr.text("OnlineFinishText/Text", Tr.revision)
            onClicked: view.dialog.finish()
        }
    }
}
