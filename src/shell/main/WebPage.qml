import QtQuick
import QtWebEngine
import VelkPos

// The back-office web site (or the address passed to the page) in a web view, with a home button.
Rectangle {
    id: page
    color: Theme.colors.ThemeBackgroundColor

    WebPageController {
        id: controller
        onNavigateTo: function(url) {
            if (viewLoader.item)
                viewLoader.item.url = url
        }
    }

    Rectangle {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: Theme.touch + 2 * Theme.grid
        color: Theme.colors.SurfaceColor

        VelkButton {
            objectName: "webHomeButton"
            anchors.left: parent.left
            anchors.leftMargin: Theme.grid
            anchors.verticalCenter: parent.verticalCenter
            kind: "plain"
            glyph: "\uE80F"
            text: Tr.text("WebHomeText/Text", Tr.revision)
            onClicked: controller.home()
        }
        Text {
            objectName: "webAddress"
            anchors.centerIn: parent
            width: parent.width / 2
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideMiddle
            text: controller.address.toString()
            color: Theme.colors.SecondaryTextColor
            font.pixelSize: Theme.fontSmall
        }
    }

    Loader {
        id: viewLoader
        objectName: "webViewLoader"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        active: controller.webEngineReady
        sourceComponent: Component {
            WebEngineView {
                objectName: "webView"
                onNewWindowRequested: function(request) {
                    controller.openInPlace(request.requestedUrl)
                }
            }
        }
        onLoaded: {
            if (!controller.address.toString().length)
                return
            item.url = controller.address
        }
    }

    Component.onCompleted: controller.backOffice()
}
