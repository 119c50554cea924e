import QtQuick
import VelkPos

// The customer-facing page: the store's logo and the advertising slideshow on the left; the
// current order's lines and totals on the right; the closing panel with the payment kind over
// the order once it is paid.
Rectangle {
    id: page
    property alias controller: ctrl
    property string stateName
    readonly property var vm: ctrl.viewModel
    color: Theme.colors.ThemeBackgroundColor

    CustomerFacingDisplayController { id: ctrl }
    Component.onCompleted: ctrl.navigatedTo()

    // ---- Logo and slideshow
    Item {
        id: showPanel
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: Math.round(parent.width * 0.55)
        Image {
            id: logo
            objectName: "displayStoreLogo"
            anchors.top: parent.top
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.topMargin: 2 * Theme.grid
            height: 96
            width: parent.width - 4 * Theme.grid
            fillMode: Image.PreserveAspectFit
            source: ctrl.storeLogo
        }
        Image {
            id: slide
            objectName: "displaySlide"
            property int current: 0
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: logo.bottom
            anchors.bottom: parent.bottom
            anchors.margins: 2 * Theme.grid
            fillMode: Image.PreserveAspectFit
            visible: page.vm.Images.length > 0
            source: page.vm.Images.length > 0 ? page.vm.Images[current % page.vm.Images.length] : ""
        }
        Timer {
            objectName: "displaySlideTimer"
            interval: Math.max(1, ctrl.delay)
            repeat: true
            running: ctrl.delay > 0 && page.vm.Images.length > 1
            onTriggered: slide.current = (slide.current + 1) % page.vm.Images.length
        }
    }

    // ---- The order
    Rectangle {
        id: orderPanel
        objectName: "displayOrderPanel"
        anchors.left: showPanel.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        color: Theme.colors.SurfaceColor
        border.color: Theme.colors.BorderColor

        Text {
            id: header
            objectName: "displayOrderNumber"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 2 * Theme.grid
            text: page.vm.OrderNumber ? "#" + page.vm.OrderNumber : ""
            color: Theme.colors.PrimaryTextColor
            font.pixelSize: page.vm.SizeHeader + 6
            font.weight: Font.Bold
        }
        ListView {
            id: lines
            objectName: "displayLineList"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: header.bottom
            anchors.bottom: totalsBox.top
            anchors.topMargin: Theme.grid
            clip: true
            model: page.vm.OrderTree
            delegate: OrderRowDelegate {
                width: lines.width
                rowModel: model
                rowIndex: index
            }
        }
        Column {
            id: totalsBox
            objectName: "displayTotals"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 2 * Theme.grid
            spacing: 2
            Rectangle { width: parent.width; height: 1; color: Theme.colors.BorderColor }
            OrderFigures {
                objectName: "displayFigures"
                width: parent.width
                model: page.vm.Figures
                fontSize: page.vm.SizeSubtotal
                totalSize: page.vm.SizeTotal
                totalObjectName: "displayTotalText"
            }
        }

        // ---- The closing panel of a paid order
        Rectangle {
            objectName: "displayClosedPanel"
            anchors.fill: parent
            visible: page.vm.IsOrderClosed
            color: Theme.colors.SurfaceColor
            Column {
                anchors.centerIn: parent
                width: parent.width - 4 * Theme.grid
                spacing: 2 * Theme.grid
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: Tr.text("DisplayThankYouText/Text", Tr.revision)
                    wrapMode: Text.Wrap
                    color: Theme.colors.PrimaryTextColor
                    font.pixelSize: page.vm.SizeTotal + 8
                    font.weight: Font.Bold
                }
                Text {
                    objectName: "displayPaymentType"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: page.vm.PaymentType
                    color: Theme.colors.SecondaryTextColor
                    font.pixelSize: page.vm.SizeSubtotal
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    objectName: "displayChangeText"
                    visible: page.vm.ChangeText.length > 0
                    text: Tr.text("DisplayChangeText/Text", Tr.revision) + " " + page.vm.ChangeText
                    color: Theme.colors.PrimaryTextColor
                    font.pixelSize: page.vm.SizeSubtotal
                }
            }
        }
    }
}
