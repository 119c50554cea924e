import QtQuick
import VelkPos

// Stands for a dialog whose screen is not built yet: says so, closes without a result.
DialogFrame {
    id: view
    objectName: "pendingDialog"
    title: dialog ? dialog.dialogName : ""

    Text {
        width: parent.width
        text: Tr.text("DialogPendingText/Text", Tr.revision)
        wrapMode: Text.Wrap
        color: Theme.colors.SecondaryTextColor
        font.pixelSize: Theme.fontBody
    }
    VelkButton {
        objectName: "pendingClose"
        anchors.right: parent.right
        kind: "plain"
        text: Tr.text("OkText/Content", Tr.revision)
        onClicked: view.dialog.close()
    }
}
