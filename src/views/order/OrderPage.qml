import QtQuick
import VelkPos

// The order page: the order (header, seats, rows, totals, send / hold / pay) on the left; the
// menus, categories and item tiles (or the open combo's sections), the variants and modifiers
// panel and the action bar on the right; the special-request pane slides over all but the
// order's strip.
Rectangle {
    id: page
    property alias controller: ctrl
    property string stateName
    property var navigationParameter
    readonly property var vm: ctrl.viewModel
    readonly property var header: ctrl.header
    readonly property int gap: Theme.grid
    color: Theme.colors.ThemeBackgroundColor

    OrderPageController {
        id: ctrl
        // The row goes to the top; a list that fits its view stays where it is.
        onScrollToRow: function(index) {
            orderList.positionViewAtIndex(index, orderList.contentHeight > orderList.height ? ListView.Beginning
                                                                                             : ListView.Contain)
        }
        // After a scanned code nothing keeps the keyboard focus that could act on a key.
        onFocusNothing: doNothingButton.forceActiveFocus()
    }
    Item {
        id: doNothingButton
        objectName: "doNothingButton"
        focus: false
        activeFocusOnTab: false
    }
    // The main page sets the navigation parameter once the page is made.
    Timer {
        interval: 0
        running: true
        onTriggered: ctrl.navigatedTo(page.navigationParameter)
    }
    Component.onDestruction: ctrl.destroyed()
    onWidthChanged: ctrl.setScreenWidth(width)

    // ---- The order
    Rectangle {
        id: orderPanel
        objectName: "orderPanel"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 410 - page.gap
        color: Theme.colors.SurfaceColor
        border.color: Theme.colors.BorderColor

        Column {
            id: orderHeader
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 2 * Theme.grid
            spacing: Theme.grid / 2
            Row {
                width: parent.width
                spacing: Theme.grid
                Text {
                    objectName: "orderNumberText"
                    text: "#" + (page.header.orderNumber || "")
                    color: Theme.colors.PrimaryTextColor
                    font.pixelSize: Theme.fontLarge
                    font.weight: Font.Bold
                }
                Badge {
                    anchors.verticalCenter: parent.verticalCenter
                    color: Theme.colors.ThemeColorSecondary
                    text: page.vm.OrderTypeName
                }
                Item { width: 1; height: 1 }
            }
            Text {
                width: parent.width
                elide: Text.ElideRight
                color: Theme.colors.SecondaryTextColor
                font.pixelSize: Theme.fontSmall
                text: [page.header.tableName ? Tr.text("OrderTableText/Text", Tr.revision) + " " + page.header.tableName : "",
                       Tr.text("OrderGuestsText/Text", Tr.revision) + " " + (page.header.guests || 0),
                       page.header.serverName || "",
                       page.header.customerName || ""].filter(function(s) { return s.length > 0 }).join("  ·  ")
            }
            Text {
                objectName: "orderNoteText"
                width: parent.width
                visible: text.length > 0
                elide: Text.ElideRight
                maximumLineCount: 2
                wrapMode: Text.Wrap
                color: Theme.colors.SecondaryTextColor
                font.pixelSize: Theme.fontSmall
                font.italic: true
                text: page.header.note || ""
            }
        }

        // Seats
        ListView {
            id: seatBar
            objectName: "seatList"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: orderHeader.bottom
            anchors.margins: Theme.grid
            height: visible ? Theme.touch : 0
            visible: page.vm.CanSeat && count > 0
            orientation: ListView.Horizontal
            spacing: Theme.grid
            clip: true
            model: page.vm.SeatList
            delegate: VelkButton {
                objectName: "seat_" + model.Key
                kind: model.Key === ctrl.selectedSeat ? "primary" : "plain"
                glyph: model.Key === "0" ? model.Text : "\uF323"
                text: model.Key === "0" ? "" : model.Text
                onClicked: ctrl.seatChosen(model.Key)
            }
        }

        ListView {
            id: orderList
            objectName: "orderLineList"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: seatBar.bottom
            anchors.bottom: totalsBox.top
            anchors.topMargin: Theme.grid
            clip: true
            model: page.vm.OrderTree
            delegate: OrderRowDelegate {
                width: orderList.width
                rowModel: model
                rowIndex: index
                quantityTappable: true
                onTapped: function(key) { ctrl.rowTapped(key) }
                onQuantityTapped: function(key) { ctrl.action("qtyUpdate", key) }
            }
        }

        Column {
            id: totalsBox
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: orderButtons.top
            anchors.margins: 2 * Theme.grid
            spacing: 2
            Rectangle { width: parent.width; height: 1; color: Theme.colors.BorderColor }
            OrderFigures {
                objectName: "orderFigures"
                width: parent.width
                model: ctrl.figures
                totalLabel: Tr.text("OrderTotalText/Text", Tr.revision) + "  (" + page.vm.ItemCount + " "
                            + Tr.text("OrderItemsText/Text", Tr.revision) + ")"
                totalObjectName: "orderTotalText"
            }
        }

        Row {
            id: orderButtons
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 2 * Theme.grid
            spacing: Theme.grid
            readonly property real third: (width - 2 * spacing) / 3
            VelkButton {
                objectName: "holdButton"
                width: orderButtons.third
                main: true
                kind: "secondary"
                text: Tr.text("Hold", Tr.revision)
                onClicked: ctrl.action("hold")
            }
            VelkButton {
                objectName: "sendAllButton"
                width: orderButtons.third
                main: true
                enabled: ctrl.sendEnabled
                text: page.vm.SendMode
                onClicked: ctrl.action("sendAll")
            }
            VelkButton {
                objectName: "payButton"
                width: orderButtons.third
                main: true
                text: Tr.text("OrderPayText/Text", Tr.revision)
                onClicked: ctrl.action("pay")
            }
        }
    }

    // ---- Menus, categories, items
    Item {
        id: menuArea
        anchors.left: orderPanel.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: actionBar.top
        anchors.margins: page.gap

        ListView {
            id: menuBar
            objectName: "menuList"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: Theme.touch
            orientation: ListView.Horizontal
            spacing: Theme.grid
            clip: true
            model: page.vm.MenuList
            delegate: VelkButton {
                readonly property int index: model.index
                objectName: "menu_" + model.Id
                kind: index === page.vm.SelectedMenuIndex ? "primary" : "plain"
                text: model.Name
                onClicked: page.vm.SelectedMenuIndex = index
            }
        }

        ListView {
            id: categoryBar
            objectName: "categoryList"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: menuBar.bottom
            anchors.topMargin: Theme.grid
            height: Theme.touch
            orientation: ListView.Horizontal
            spacing: Theme.grid
            clip: true
            model: page.vm.MenuCategoryList
            delegate: VelkButton {
                readonly property int index: model.index
                objectName: "category_" + model.CategoryID
                kind: index === page.vm.SelectedMenuCategoryIndex ? "secondary" : "plain"
                glyph: model.ShowIcons ? model.IconUnicode : ""
                text: model.Name
                onClicked: page.vm.SelectedMenuCategoryIndex = index
            }
        }

        Item {
            id: itemsArea
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: categoryBar.bottom
            anchors.bottom: parent.bottom
            anchors.topMargin: Theme.grid
            anchors.bottomMargin: modifierPanel.visible && !page.vm.FullScreenModifier ? modifierPanel.height + Theme.grid : 0

            GridView {
                id: itemGrid
                objectName: "menuItemGrid"
                anchors.fill: parent
                visible: page.vm.ComboItemList.count === 0
                clip: true
                readonly property int columns: Math.max(3, Math.floor(width / 150))
                cellWidth: Math.floor(width / columns)
                // Room for the picture above the name, the price below it.
                cellHeight: page.vm.ShowMenuImages ? 128 : 96
                model: page.vm.MenuItemList
                delegate: Item {
                    width: itemGrid.cellWidth
                    height: itemGrid.cellHeight
                    Tile {
                        id: tile
                        objectName: "menuItemTile_" + model.ItemID
                        anchors.fill: parent
                        anchors.margins: Theme.grid / 2
                        fillColor: Theme.colors.SurfaceColor
                        textColor: Theme.colors.PrimaryTextColor
                        text: model.Name
                        image: model.ShowImage ? model.Image : ""
                        badge: model.IsSoldOut ? Tr.text("OrderSoldOutText/Text", Tr.revision) : ""
                        opacity: model.IsSoldOut ? 0.6 : 1
                        onClicked: ctrl.menuItemClicked(String(model.ItemID))
                        Rectangle {
                            anchors.left: parent.left
                            anchors.top: parent.top
                            anchors.bottom: parent.bottom
                            width: 6
                            radius: 3
                            color: model.Color.a > 0 ? model.Color : Theme.colors.ThemeColorPrimary
                        }
                        Text {
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                            anchors.margins: Theme.grid
                            visible: model.ShowPrice
                            text: model.PriceString
                            color: Theme.colors.SecondaryTextColor
                            font.pixelSize: Theme.fontSmall
                        }
                        IconText {
                            anchors.left: parent.left
                            anchors.bottom: parent.bottom
                            anchors.margins: Theme.grid
                            anchors.leftMargin: 2 * Theme.grid
                            visible: model.UseScale || model.IsCombo
                            glyph: model.IsCombo ? "\uE712" : "\uE74C"
                            size: 16
                            color: Theme.colors.SecondaryTextColor
                        }
                    }
                }
            }

            // The open combo's sections.
            Rectangle {
                id: comboPanel
                objectName: "comboPanel"
                anchors.fill: parent
                visible: page.vm.ComboItemList.count > 0
                color: Theme.colors.SurfaceColor
                radius: Theme.radius
                border.color: Theme.colors.BorderColor
                VelkButton {
                    id: closeCombo
                    objectName: "closeComboButton"
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: Theme.grid
                    kind: "plain"
                    glyph: "\uE711"
                    text: Tr.text("OrderCloseText/Text", Tr.revision)
                    onClicked: ctrl.closeComboClicked()
                }
                ListView {
                    anchors.left: parent.left
                    anchors.right: closeCombo.left
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    anchors.margins: 2 * Theme.grid
                    spacing: 2 * Theme.grid
                    clip: true
                    model: page.vm.ComboItemList
                    delegate: Column {
                        id: section
                        readonly property var items: model.Items
                        readonly property int index: model.index
                        width: ListView.view.width
                        spacing: Theme.grid
                        Row {
                            spacing: Theme.grid
                            Text {
                                text: model.SectionName
                                color: Theme.colors.PrimaryTextColor
                                font.pixelSize: Theme.fontTitle
                                font.weight: Font.DemiBold
                            }
                            Text {
                                anchors.baseline: parent.children[0].baseline
                                text: model.RequirementsString
                                color: Theme.colors.SecondaryTextColor
                                font.pixelSize: Theme.fontSmall
                            }
                        }
                        Flow {
                            width: parent.width
                            spacing: Theme.grid
                            Repeater {
                                model: section.items
                                delegate: VelkButton {
                                    required property int index
                                    required property var modelData
                                    objectName: "comboItem_" + section.index + "_" + index
                                    kind: "plain"
                                    height: Theme.touchMain
                                    text: modelData.Name + (modelData.PriceString && modelData.PriceString !== "$0.00"
                                                            ? "  " + modelData.PriceString : "")
                                    onClicked: ctrl.comboItemClicked(section.index, index)
                                }
                            }
                        }
                    }
                }
            }
        }

        VariantModifierUserControl {
            id: modifierPanel
            objectName: "variantModifierPanel"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: page.vm.FullScreenModifier ? parent.height : Math.min(parent.height * 0.55, implicitHeight)
            visible: page.vm.ShowVariantModifiers
            panel: ctrl.modifiers
            viewModel: page.vm
        }
    }

    // ---- Actions on the selected lines and the order
    Rectangle {
        id: actionBar
        objectName: "actionBar"
        anchors.left: orderPanel.right
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: actionFlow.implicitHeight + 2 * Theme.grid
        color: Theme.colors.SurfaceColor
        border.color: Theme.colors.BorderColor
        Flow {
            id: actionFlow
            anchors.fill: parent
            anchors.margins: Theme.grid
            spacing: Theme.grid
            Repeater {
                model: [
                    { name: "qtyDown", glyph: "\uE738", key: "", shown: true },
                    { name: "qtyUp", glyph: "\uE710", key: "", shown: true },
                    { name: "delete", glyph: "\uE74D", key: "OrderDeleteText/Text", shown: true },
                    { name: "priceOverride", glyph: "\uE825", key: "OrderPriceText/Text", shown: true },
                    { name: "discount", glyph: "\uE8B0", key: "OrderDiscountText/Text", shown: true },
                    { name: "comp", glyph: "\uE8A7", key: "OrderCompText/Text", shown: true },
                    { name: "note", glyph: "\uE70F", key: "OrderNoteButtonText/Text", shown: true },
                    { name: "breakline", glyph: "\uE700", key: "OrderBreakLineText/Text", shown: true },
                    { name: "markStay", glyph: "\uF316", key: "OrderToGoMarkText/Text", shown: page.vm.CanMarkDishTogo },
                    { name: "selectMode", glyph: "\uE73E", key: "", text: page.vm.NotSelectionMode, shown: true },
                    { name: "request", glyph: "\uE712", key: "OrderRequestText/Text", shown: page.vm.CanSpecialRequest },
                    { name: "orderType", glyph: "\uE8EC", key: "OrderTypeText/Text", shown: true },
                    { name: "table", glyph: "\uF3B3", key: "OrderTableText/Text", shown: page.vm.IsDineinOrder },
                    { name: "guests", glyph: "\uE716", key: "OrderGuestsText/Text", shown: true },
                    { name: "addSeat", glyph: "\uF323", key: "OrderAddSeatText/Text", shown: page.vm.CanSeat },
                    { name: "assignSeat", glyph: "\uF37A", key: "OrderSeatText/Text", shown: page.vm.CanSeat },
                    { name: "seatDialog", glyph: "\uF3B3", key: "OrderSeatPlanText/Text", shown: page.vm.IsDineinOrder },
                    { name: "staff", glyph: "\uF3B5", key: "OrderStaffText/Text", shown: true },
                    { name: "transferItem", glyph: "", key: "OrderTransferText/Text", shown: page.vm.CanTransferDish },
                    { name: "delaySend", glyph: "\uE823", key: "OrderDelaySendText/Text", shown: page.vm.CanSchedule }
                ]
                delegate: VelkButton {
                    required property var modelData
                    objectName: modelData.name + "Button"
                    visible: modelData.shown
                    kind: "plain"
                    glyph: modelData.glyph
                    text: modelData.text !== undefined ? modelData.text
                          : modelData.key.length > 0 ? Tr.text(modelData.key, Tr.revision) : ""
                    onClicked: modelData.name === "request" ? ctrl.specialRequestClicked() : ctrl.action(modelData.name)
                }
            }
        }
    }

    // ---- The special-request pane (all but the order's strip)
    MouseArea {
        anchors.fill: parent
        visible: ctrl.requestPaneOpen
        onClicked: ctrl.requests.closeClicked()
    }
    SpecialRequestUserControl {
        objectName: "specialRequestPane"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: ctrl.orderScreenSize
        visible: ctrl.requestPaneOpen
        pane: ctrl.requests
    }
}
