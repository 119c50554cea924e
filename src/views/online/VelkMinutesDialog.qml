import QtQuick
import VelkPos

// The preparation minutes of an accepted order: the first choices, more behind a button, and
// the default shown until one is chosen.
DialogFrame {
    id: view
    objectName: "minutesDialog"
    title: Tr.text("OnlineMinutesTitle/Text", Tr.revision)

    Text {
        objectName: "minutesSelectedValue"
        width: parent.width
        text: view.dialog ? view.dialog.selectedValue : ""
        horizontalAlignment: Text.AlignHCenter
        color: Theme.colors.PrimaryTextColor
        font.pixelSize: Theme.fontLarge
        font.weight: Font.Bold
    }
    Flow {
        width: parent.width
        spacing: Theme.grid
        Repeater {
            model: view.dialog ? view.dialog.choices : []
            VelkButton {
                required property string modelData
                required property int index
                objectName: "minutesChoice_" + index
                visible: view.dialog && (index < view.dialog.firstChoices || view.dialog.moreMinutes)
                width: 120
                main: true
                kind: view.dialog && view.dialog.selectedRadio === index ? "primary" : "plain"
                text: modelData
                onClicked: view.dialog.choose(index)
            }
        }
        VelkButton {
            objectName: "minutesMoreButton"
            visible: view.dialog ? !view.dialog.moreMinutes : false
            width: 120
            main: true
            kind: "plain"
            glyph: "\uE712"
            text: Tr.text("OnlineMoreMinutes/Text", Tr.revision)
            onClicked: view.dialog.showMore()
        }
    }
    Row {
        anchors.right: parent.right
        spacing: 2 * Theme.grid
        VelkButton {
            objectName: "minutesCancelButton"
            kind: "plain"
            text: Tr.text("CancelText/Content", Tr.revision)
            onClicked: view.dialog.cancel()
        }
        VelkButton {
            objectName: "minutesConfirmButton"
            text: Tr.text("OnlineConfirmText/Text", Tr.revision)
            onClicked: view.dialog.confirm()
        }
    }
}
