import QtQuick
import QtQuick.Controls.Basic
import VelkPos

// A note, with a price box when the caller gave a price.
DialogFrame {
    id: view
    objectName: "commentDialog"
    title: dialog ? dialog.title : ""
    onShownChanged: if (shown) comment.forceActiveFocus()

    Text {
        visible: text.length > 0
        width: parent.width
        text: view.dialog ? view.dialog.message : ""
        wrapMode: Text.Wrap
        color: Theme.colors.SecondaryTextColor
        font.pixelSize: Theme.fontBody
    }
    TextField {
        id: comment
        objectName: "commentBox"
        width: parent.width
        height: Theme.touch
        font.pixelSize: Theme.fontBody
        color: Theme.colors.PrimaryTextColor
        placeholderText: view.dialog ? view.dialog.placeholder : ""
        text: view.dialog ? view.dialog.comment : ""
        onTextEdited: view.dialog.comment = text
    }
    Row {
        objectName: "priceBox"
        visible: !!view.dialog && view.dialog.priceVisible
        spacing: 2 * Theme.grid
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: Tr.text("PriceText/Text", Tr.revision)
            color: Theme.colors.PrimaryTextColor
            font.pixelSize: Theme.fontBody
        }
        TextField {
            objectName: "priceField"
            width: 160
            height: Theme.touch
            font.pixelSize: Theme.fontBody
            color: Theme.colors.PrimaryTextColor
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            text: view.dialog ? view.dialog.price : ""
            onTextEdited: view.dialog.price = text
        }
    }
    Row {
        anchors.right: parent.right
        spacing: 2 * Theme.grid
        VelkButton {
            objectName: "cancelBtn"
            kind: "plain"
            text: Tr.text("CancelText/Content", Tr.revision)
            onClicked: view.dialog.cancel()
        }
        VelkButton {
            objectName: "confirmBtn"
            text: view.dialog ? view.dialog.confirmText : ""
            onClicked: view.dialog.confirm()
        }
    }
}
