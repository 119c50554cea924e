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
    readonly property var totals: vm.Totals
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
            text: page.totals.orderNumber ? "#" + page.totals.orderNumber : ""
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
            Repeater {
                model: (page.totals.subtotal ? [{ key: "OrderSubtotalText/Text", value: page.totals.subtotal }] : [])
                    .concat((page.totals.adjustments || []).map(function(a) { return { name: a.name, value: a.amount } }))
                    .concat(page.totals.tax ? [{ key: "OrderTaxText/Text", value: page.totals.tax }] : [])
                    .concat((page.totals.extras || []).map(function(e) { return { key: e.key, value: e.amount } }))
                    .concat(page.totals.deposit ? [{ key: "DisplayDepositText/Text", value: page.totals.deposit }] : [])
                    .concat(page.totals.paid ? [{ key: "DisplayPaidText/Text", value: page.totals.paid }] : [])
                delegate: Item {
                    required property var modelData
                    width: totalsBox.width
                    height: page.vm.SizeSubtotal + Theme.grid
                    Text {
                        text: modelData.key ? Tr.text(modelData.key, Tr.revision) : modelData.name
                        color: Theme.colors.SecondaryTextColor
                        font.pixelSize: page.vm.SizeSubtotal
                    }
                    Text {
                        anchors.right: parent.right
                        text: modelData.value
                        color: Theme.colors.SecondaryTextColor
                        font.pixelSize: page.vm.SizeSubtotal
                    }
                }
            }
            Item {
                width: parent.width
                height: page.vm.SizeTotal + 2 * Theme.grid
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: Tr.text("OrderTotalText/Text", Tr.revision)
                    color: Theme.colors.PrimaryTextColor
                    font.pixelSize: page.vm.SizeTotal
                    font.weight: Font.DemiBold
                }
                Text {
                    objectName: "displayTotalText"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: page.totals.total || ""
                    color: Theme.colors.PrimaryTextColor
                    font.pixelSize: page.vm.SizeTotal
                    font.weight: Font.Bold
                }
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
                    visible: !!page.totals.change
                    text: Tr.text("DisplayChangeText/Text", Tr.revision) + " " + (page.totals.change || "")
                    color: Theme.colors.PrimaryTextColor
                    font.pixelSize: page.vm.SizeSubtotal
                }
            }
        }
    }
}
