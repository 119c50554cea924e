import QtQuick
import VelkPos

// The certificates this branch sells as tiles; the card order's lines with their quantities,
// the quantity buttons, the totals and Pay.
Rectangle {
    id: page
    property alias controller: ctrl
    property string stateName
    property var navigationParameter
    readonly property var vm: ctrl.viewModel
    readonly property bool hasSelection: vm.SelectedIndex >= 0
    color: Theme.colors.ThemeBackgroundColor

    CertificatePageController { id: ctrl }
    Timer {
        interval: 0
        running: true
        onTriggered: ctrl.navigatedTo()
    }

    HeaderBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: Tr.text("CertificateText/Text", Tr.revision)
    }

    Flow {
        id: tiles
        objectName: "certificateTileList"
        anchors.left: parent.left
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.right: linesPanel.left
        anchors.margins: 2 * Theme.grid
        spacing: 2 * Theme.grid
        Repeater {
            model: page.vm.Certificates
            Tile {
                objectName: "certificateTile_" + modelData.id
                width: 240
                height: 136
                glyph: "\uE8A1"
                text: modelData.name + "\n" + modelData.price
                onClicked: ctrl.certificateClick(modelData.id)
            }
        }
    }

    Rectangle {
        id: linesPanel
        anchors.right: parent.right
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: 460
        color: Theme.colors.SurfaceColor
        border.color: Theme.colors.BorderColor

        ListView {
            objectName: "certificateLineList"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: controls.top
            clip: true
            model: page.vm.Lines
            delegate: ListRow {
                objectName: "certificateLine_" + index
                width: ListView.view.width
                title: modelData.quantity + " × " + modelData.name
                trailing: modelData.total
                selected: index === page.vm.SelectedIndex
                onClicked: ctrl.select(index)
            }
        }

        Column {
            id: controls
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 2 * Theme.grid
            spacing: Theme.grid
            Row {
                spacing: Theme.grid
                VelkButton {
                    objectName: "certificateQtyDownButton"
                    enabled: page.hasSelection
                    kind: "plain"
                    text: "−1"
                    onClicked: ctrl.qtyDown()
                }
                VelkButton {
                    objectName: "certificateQtyUpButton"
                    enabled: page.hasSelection
                    kind: "plain"
                    text: "+1"
                    onClicked: ctrl.qtyUp()
                }
                VelkButton {
                    objectName: "certificateQtyButton"
                    enabled: page.hasSelection
                    kind: "plain"
                    text: Tr.text("EnterQty", Tr.revision)
                    onClicked: ctrl.quantitySet()
                }
                VelkButton {
                    objectName: "certificateDeleteButton"
                    enabled: page.hasSelection
                    kind: "danger"
                    glyph: "\uE74D"
                    text: ""
                    Accessible.name: Tr.text("OrderDeleteText/Text", Tr.revision)
                    onClicked: ctrl.deleteLine()
                }
            }
            Item {
                width: parent.width
                height: total.implicitHeight
                Text {
                    text: Tr.text("OrderTotalText/Text", Tr.revision)
                    color: Theme.colors.SecondaryTextColor
                    font.pixelSize: Theme.fontBody
                }
                Text {
                    id: total
                    objectName: "certificateTotalText"
                    anchors.right: parent.right
                    text: page.vm.TotalText
                    Accessible.name: Tr.text("OrderTotalText/Text", Tr.revision) + " " + text
                    color: Theme.colors.PrimaryTextColor
                    font.pixelSize: Theme.fontTitle
                    font.weight: Font.Bold
                }
            }
            VelkButton {
                objectName: "certificatePayButton"
                width: parent.width
                main: true
                text: Tr.text("OrderPayText/Text", Tr.revision)
                onClicked: ctrl.pay()
            }
        }
    }
}
