import QtQuick
import QtWebEngine
import VelkPos

// The route from the store to one address, in a web view, with a back button that collapses
// the frame holding it. Without a map key the notice shows in place of the loading text.
Rectangle {
    id: view
    property string destination
    signal back()
    color: Theme.colors.SurfaceColor

    CustomerMapsController {
        id: maps
        destination: view.destination
    }

    VelkButton {
        id: backButton
        objectName: "customerMapBackButton"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: Theme.grid
        z: 2
        kind: "plain"
        glyph: "\uE72B"
        text: Tr.text("BackText/Text", Tr.revision)
        onClicked: view.back()
    }
    Text {
        objectName: "customerMapLoading"
        visible: maps.hasKey && maps.hasPage && !(webLoader.item && webLoader.item.loaded)
        anchors.centerIn: parent
        text: Tr.text("MapLoadingText/Text", Tr.revision)
        color: Theme.colors.SecondaryTextColor
        font.pixelSize: Theme.fontBody
    }
    Text {
        objectName: "customerMapMissingKey"
        visible: !maps.hasKey
        anchors.centerIn: parent
        width: parent.width - 4 * Theme.grid
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: Tr.text("MapMissingKeyText/Text", Tr.revision)
        color: Theme.colors.SecondaryTextColor
        font.pixelSize: Theme.fontBody
    }
    Loader {
        id: webLoader
        objectName: "customerMapWebLoader"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: backButton.bottom
        anchors.bottom: parent.bottom
        anchors.margins: Theme.grid
        active: maps.webEngineReady && maps.hasPage
        sourceComponent: Component {
            WebEngineView {
                objectName: "customerMapWebView"
                property bool loaded: false
                onLoadingChanged: function(request) {
                    if (request.status === WebEngineView.LoadSucceededStatus) loaded = true
                }
                Component.onCompleted: loadHtml(maps.html, maps.baseUrl)
            }
        }
    }
}
