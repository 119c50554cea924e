import QtQuick
import VelkPos

// The special-request pane: prefixes and price on top, the groups on the left, the first-letter
// filter and the request buttons beside them. A request button raises the choice to the page.
Rectangle {
    id: root
    property var pane
    // Loaded alone (without a pane) the control shows nothing.
    readonly property var p: pane || ({})
    color: Theme.colors.SurfaceColor
    border.color: Theme.colors.BorderColor

    // Taps inside the pane stay in it.
    MouseArea { anchors.fill: parent }

    Row {
        id: top
        anchors.left: parent.left
        anchors.right: closeButton.left
        anchors.top: parent.top
        anchors.margins: 2 * Theme.grid
        spacing: Theme.grid
        Repeater {
            model: root.p.prefixes
            delegate: VelkButton {
                readonly property int index: model.index
                objectName: "requestPrefix_" + index
                kind: index === root.p.selectedPrefix ? "primary" : "plain"
                text: model.Name
                onClicked: root.p.prefixClicked(index)
            }
        }
    }
    VelkButton {
        id: closeButton
        objectName: "closeRequestButton"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 2 * Theme.grid
        kind: "plain"
        glyph: "\uE711"
        text: Tr.text("OrderCloseText/Text", Tr.revision)
        onClicked: root.p.closeClicked()
    }
    Flow {
        id: prices
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: top.bottom
        anchors.margins: 2 * Theme.grid
        spacing: Theme.grid
        VelkButton {
            objectName: "requestDefaultPrice"
            kind: root.p.priceChoice === 0 ? "secondary" : "plain"
            text: Tr.text("RequestDefaultPriceText/Text", Tr.revision)
            onClicked: root.p.defaultPriceClicked()
        }
        Repeater {
            model: root.p.presetPrices
            delegate: VelkButton {
                required property int index
                required property string modelData
                objectName: "requestPresetPrice_" + index
                kind: root.p.priceChoice === index + 1 ? "secondary" : "plain"
                text: modelData
                onClicked: root.p.presetClicked(index)
            }
        }
        VelkButton {
            objectName: "requestCustomPrice"
            kind: root.p.priceChoice === -1 ? "secondary" : "plain"
            text: Tr.text("RequestCustomPriceText/Text", Tr.revision)
                  + (root.p.customPriceText ? "  " + root.p.customPriceText : "")
            onClicked: root.p.customPriceClicked()
        }
    }

    ListView {
        id: groups
        objectName: "requestGroupList"
        anchors.left: parent.left
        anchors.top: prices.bottom
        anchors.bottom: parent.bottom
        anchors.margins: 2 * Theme.grid
        width: 220
        spacing: Theme.grid
        clip: true
        model: root.p.groups
        delegate: VelkButton {
            readonly property int index: model.index
            objectName: "requestGroup_" + index
            width: groups.width
            kind: index === root.p.selectedGroup ? "primary" : "plain"
            text: model.Name
            onClicked: root.p.groupClicked(index)
        }
    }

    Flow {
        id: letters
        anchors.left: groups.right
        anchors.right: parent.right
        anchors.top: prices.bottom
        anchors.margins: 2 * Theme.grid
        spacing: Theme.grid
        Repeater {
            model: root.p.letters
            delegate: VelkButton {
                required property string modelData
                objectName: "requestLetter_" + modelData
                kind: modelData === root.p.selectedLetter ? "secondary" : "plain"
                text: modelData
                onClicked: root.p.letterClicked(modelData)
            }
        }
    }

    GridView {
        id: requestGrid
        objectName: "requestGrid"
        anchors.left: groups.right
        anchors.right: parent.right
        anchors.top: letters.bottom
        anchors.bottom: parent.bottom
        anchors.margins: 2 * Theme.grid
        clip: true
        readonly property int columns: Math.max(2, Math.floor(width / 160))
        cellWidth: Math.floor(width / columns)
        cellHeight: Theme.touchMain + Theme.grid
        model: root.p.requests
        delegate: Item {
            readonly property int index: model.index
            width: requestGrid.cellWidth
            height: requestGrid.cellHeight
            VelkButton {
                objectName: "request_" + parent.index
                anchors.fill: parent
                anchors.margins: Theme.grid / 2
                kind: "plain"
                text: model.Name
                onClicked: root.p.requestClicked(parent.index)
            }
        }
    }
}
