import QtQuick
import VelkPos

// Stands for the payment page's CERTIFICATE sub-view until it is built: its name and the way back to
// the page. The page hands it the shared payment view model.
Rectangle {
    id: view
    property var viewModel
    color: Theme.colors.SurfaceColor
    border.color: Theme.colors.BorderColor
    radius: Theme.radius

    Text {
        objectName: "subViewTitle"
        anchors.centerIn: parent
        text: "CERTIFICATE"
        color: Theme.colors.SecondaryTextColor
        font.pixelSize: Theme.fontLarge
    }
    VelkButton {
        objectName: "subViewCloseButton"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 2 * Theme.grid
        kind: "plain"
        text: Tr.text("OrderCloseText/Text", Tr.revision)
        onClicked: {
            if (view.viewModel)
                view.viewModel.setPaymentState(0)
        }
    }
}
