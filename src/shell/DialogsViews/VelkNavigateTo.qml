import QtQuick
import VelkPos

// Offers to go to another page; a tap outside or Escape stays here.
DialogFrame {
    id: view
    objectName: "navigateToDialog"
    title: dialog ? dialog.title : ""

    Text {
        objectName: "detailsText"
        width: parent.width
        text: view.dialog ? view.dialog.details : ""
        wrapMode: Text.Wrap
        color: Theme.colors.PrimaryTextColor
        font.pixelSize: Theme.fontBody
    }
    VelkButton {
        objectName: "navigateBtn"
        anchors.right: parent.right
        text: view.dialog ? view.dialog.navigateText : ""
        onClicked: view.dialog.navigate()
    }
}
