import QtQuick
import VelkPos

// A big notice (the order number) that closes itself after its time, or by its button.
DialogFrame {
    id: view
    objectName: "largeNoticeDialog"
    title: dialog ? dialog.header : ""

    Text {
        objectName: "bigText"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: view.dialog ? view.dialog.bigText : ""
        color: Theme.colors.PrimaryTextColor
        font.pixelSize: 72
        font.weight: Font.Bold
    }
    Text {
        objectName: "smallText"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: view.dialog ? view.dialog.smallText : ""
        wrapMode: Text.Wrap
        color: Theme.colors.SecondaryTextColor
        font.pixelSize: Theme.fontBody
    }
    VelkButton {
        objectName: "closeBtn"
        anchors.horizontalCenter: parent.horizontalCenter
        text: Tr.text("OkText/Content", Tr.revision)
        onClicked: view.dialog.close()
    }
}
