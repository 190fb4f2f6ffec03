#!/usr/bin/env python3
"""Writes the shipped model packages under resources/models/.

For every catalog model one layout table (register_files, oes_files) drives the
definitions file <ECR|OES>/<name>/<name>.INI and the default program text
files <ECR|OES>/<name>/DEFAULT/FILEnnnP.TXT alike, so the two never disagree. The
register models also get one hardware description file <name>_<file>.HAD per
logo file.

    python3 tools/genmodels.py            write the packages (only changed files)
    python3 tools/genmodels.py --check    compare only; status 1 on any difference

Output is the same on every run: no time stamps, seeded data only. Standard
library only. docs/models.md describes the files and the choices behind them.
"""

import argparse
import os
import random
import sys
import tempfile
from dataclasses import dataclass, field
from pathlib import Path

# ---------------------------------------------------------------------------
# Layout building blocks


@dataclass(frozen=True)
class Field:
    """A field number of a model: one title and one kind for every file using it."""

    no: int
    title: str
    # char: text, one character per byte; num, price, qty: decimal number;
    # barcode: digits left-aligned, padded with 'E'; raw: bytes as hex pairs.
    kind: str


@dataclass(frozen=True)
class Item:
    """One field of a file's record; item n of the file is its n-th field."""

    field: Field
    length: int  # bytes in the register's record
    form: int  # FnnI form: 0 text, 1 number, 2 yes/no; -1 writes no FnnI
    digits: int
    allowed: tuple = ()
    readonly: bool = False

    @property
    def text_width(self):
        return self.length if self.field.kind == "char" else 2 * self.length


def text(f, length):
    assert f.kind == "char"
    return Item(f, length, 0, length)


def number(f, length, digits=None, allowed=(), readonly=False):
    assert f.kind in ("num", "price", "qty")
    return Item(f, length, 1, digits or 2 * length, tuple(allowed), readonly)


def yes_no(f):
    assert f.kind == "num"
    # YES first: the order in which the editors offer the two answers.
    return Item(f, 1, 2, 1, (1, 0))


def barcode(f, length):
    assert f.kind == "barcode"
    return Item(f, length, -1, 2 * length)


def raw(f, length):
    assert f.kind == "raw"
    return Item(f, length, -1, 2 * length)


@dataclass
class PgmFile:
    no: int
    name: str  # PGMFILES
    title: str  # PGMICONTITLE
    records: int
    items: list
    rows: object  # callable(model) -> list of records, each a dict field no -> value
    width: int = 4  # record-number width
    fixed: bool = False  # items live at record 1 (settings files)
    data: bool = False  # handled whole (DATAFILES)
    exchange: bool = True  # CSV export and import
    menu_off: bool = False  # no context menu in the detail tool
    logo: tuple = ()  # (width, height) in dots for logo files


@dataclass
class Model:
    kind: str  # ECR or OES
    indent: str
    codepage: str
    files: list
    fields: dict  # field number -> Field
    functions: dict  # MODELFUNCTION switches
    individual: tuple = ()
    easy: tuple = ()
    item_convert: tuple = ()
    base_fields: tuple = ()
    # The settings programs' switches (/PC, /RJ ...) and the program file each opens.
    detail_switches: tuple = ()
    shown: dict = field(default_factory=dict)  # REGISTER_SHOWN, OES_SHOWN
    rng: random.Random = field(default=None, repr=False)
    content: dict = field(default=None, repr=False)  # file number -> records

    @property
    def folder(self):
        return Path(self.kind) / self.indent


# ---------------------------------------------------------------------------
# Field numbers. Register models share one catalogue; the OES model has its own.

F = {}


def fld(no, title, kind="num"):
    f = Field(no, title, kind)
    F[no] = f
    return f


NAME = fld(1, "Name", "char")
PRICE = fld(2, "Unit price", "price")
TAX_STATUS = fld(3, "Tax status")
DIGIT_LIMIT = fld(4, "Digit limit")
SINGLE_SALE = fld(5, "Single item sale")
MINUS = fld(6, "Minus price")
GROUP_LINK = fld(7, "Group link")
SUBSECTION_LINK = fld(8, "Sub-section link")
KITCHEN_PRINT = fld(9, "Kitchen print")
PRICE_MODE = fld(10, "Price mode")
CHANGE_DAY = fld(11, "Last change day")
AGE_CHECK = fld(12, "Age check")
DISCOUNT_OK = fld(13, "Discount allowed")
PRICE_DAY = fld(14, "Price change day")
HASH_ITEM = fld(15, "Hash item")
SCALE_ITEM = fld(16, "Scale item")
PRINT_RECEIPT = fld(17, "Print on receipt")
MAX_AMOUNT = fld(18, "Maximum amount", "price")
OPEN_PLU = fld(19, "Open PLU")
ZERO_PRICE = fld(20, "Zero unit price")
DEPT_LINK = fld(21, "Department link")
BARCODE = fld(22, "Bar code", "barcode")
LINKED_PLU = fld(23, "Linked PLU")
STOCK = fld(24, "Stock quantity", "qty")
REORDER = fld(25, "Reorder level", "qty")
STOCK_CONTROL = fld(26, "Stock control")
MAX_PRICE_DIGITS = fld(30, "Maximum PLU price digits")
PRICE_CHANGE_OK = fld(31, "Price change allowed")
OPEN_PRICE_MUST = fld(32, "Open price compulsory")
PRINT_PLU_NO = fld(33, "Print PLU number")
DEPT_LINK_MUST = fld(34, "Department link compulsory")
REGISTER_NO = fld(40, "Register number")
STORE_NO = fld(41, "Store number")
RECEIPT_NO = fld(42, "Receipt number")
Z_COUNTER = fld(43, "Z counter")
MACHINE_NO = fld(44, "Machine number")
REPORT_PRINT = fld(50, "Print on report")
SECRET_CODE = fld(51, "Secret code")
DRAWER_NO = fld(52, "Drawer number")
TRAINING = fld(53, "Training clerk")
MANAGER = fld(54, "Manager rights")
MESSAGE = fld(55, "Message text", "char")
DOUBLE_WIDTH = fld(56, "Double width")
CENTRED = fld(57, "Centred")
POSITION = fld(58, "Position")
EJ_ON = fld(60, "Electronic journal")
EJ_WARNING = fld(61, "Journal full warning")
EJ_ON_Z = fld(62, "Print journal on Z report")
EJ_NOSALE = fld(63, "Record no sale")
EJ_VOIDS = fld(64, "Record voids")
EJ_TRAINING = fld(65, "Record training")
EJ_COMPRESSED = fld(66, "Compressed print")
ON_X = fld(67, "Print on X report")
ON_Z = fld(68, "Print on Z report")
RESET_Z = fld(69, "Reset on Z report")
SKIP_ZERO = fld(70, "Skip zero lines")
MENU_STAMP = fld(71, "Menu update time")
MENU_VERSION = fld(72, "Menu version")
MENU_TO_OES = fld(73, "Send menu to OES")
DECIMALS = fld(80, "Decimal places")
TAX_SYSTEM = fld(81, "Tax system")
DATE_FORMAT = fld(82, "Date format")
CLOCK_24 = fld(83, "24-hour clock")
CASH_ROUNDING = fld(84, "Cash rounding")
CURRENCY = fld(85, "Currency symbol", "char")
DRAWER_ALARM = fld(86, "Drawer alarm (seconds)")
CLERK_MUST = fld(87, "Clerk sign-on compulsory")
RECEIPT_MUST = fld(88, "Receipt compulsory")
PRINT_DATE = fld(89, "Print date")
PRINT_TIME = fld(90, "Print time")
PRINT_CONSEC = fld(91, "Print receipt number")
LOGO_ROW = fld(95, "Dot row", "raw")
KEY_CODE = fld(96, "Key function", "raw")
KEY_PARAM = fld(97, "Key parameter", "raw")

# Tax table: item n is field 100 + n. Row r (1-4) uses items base + 5 (r - 1).
TAX = {}
for r in range(1, 5):
    s = 5 * (r - 1)
    TAX[("type", r)] = fld(101 + s, f"Tax {r} type")
    TAX[("rate", r)] = fld(102 + s, f"Tax {r} rate")
    TAX[("fraction", r)] = fld(103 + s, f"Tax {r} fraction")
    TAX[("minimum", r)] = fld(104 + s, f"Tax {r} minimum amount", "price")
    TAX[("taxontax", r)] = fld(105 + s, f"Tax {r} tax on tax")
    TAX[("name", r)] = fld(120 + r, f"Tax {r} name", "char")
    TAX[("symbol", r)] = fld(124 + r, f"Tax {r} symbol", "char")
    TAX[("print", r)] = fld(128 + r, f"Tax {r} print amount")
    for k in range(1, 5):
        TAX[(f"param{k}", r)] = fld(132 + s + k, f"Tax {r} table parameter {k}")
    TAX[("table", r)] = fld(137 + s, f"Tax {r} table text", "char")
REGISTER_FIELDS = dict(F)

F.clear()
O_NAME = fld(1, "Name", "char")
O_PRICE = fld(2, "Unit price", "price")
O_TAX_STATUS = fld(3, "Tax status")
O_GROUP_LINK = fld(7, "Group link")
O_DEPT_LINK = fld(21, "Department link")
O_PRINTER = fld(30, "Kitchen printer")
O_COLOUR = fld(31, "Screen colour")
O_COURSE = fld(32, "Course")
O_SOLD_OUT = fld(33, "Sold out")
O_REG_PLU = fld(34, "Register PLU")
O_SIGN_OFF = fld(35, "Automatic sign-off (seconds)")
O_BEEP = fld(36, "Confirmation beep")
O_TABLE = fld(37, "Table name", "char")
O_SEATS = fld(38, "Seats")
O_AREA = fld(39, "Area")
O_SECRET = fld(51, "Secret code")
O_MANAGER = fld(54, "Manager rights")
O_STAMP = fld(71, "Menu update time")
O_VERSION = fld(72, "Menu version")
O_DECIMALS = fld(80, "Decimal places")
O_TAX_SYSTEM = fld(81, "Tax system")
O_CURRENCY = fld(85, "Currency symbol", "char")
O_KEY_CODE = fld(96, "Button function", "raw")
O_KEY_PARAM = fld(97, "Button parameter", "raw")
O_KEY_COLOUR = fld(98, "Button colour", "raw")
O_KEY_CAPTION = fld(99, "Button caption", "char")
OES_FIELDS = dict(F)

# How values read on screen (docs/definitions.md, "How values are shown"):
# the names of coded values, the files that link fields point into (by their
# name item), percentages with their decimal places, and secrets, which are
# shown masked. Fields not named here are shown as numbers.
TAX_SYSTEM_NAMES = ((0, "VAT"), (1, "US"), (2, "Canada"), (3, "US table"))
REGISTER_SHOWN = {
    "names": {
        PRICE_MODE: ((0, "Open"), (1, "Preset"), (2, "Open or preset")),
        AGE_CHECK: ((0, "None"), (16, "16 years"), (18, "18 years"), (21, "21 years")),
        POSITION: ((0, "Header"), (1, "Footer")),
        EJ_WARNING: ((0, "Off"), (50, "50 %"), (75, "75 %"), (90, "90 %")),
        TAX_SYSTEM: TAX_SYSTEM_NAMES,
        DATE_FORMAT: ((0, "Day/month/year"), (1, "Month/day/year"), (2, "Year/month/day")),
        CASH_ROUNDING: ((0, "None"), (1, "To 5"), (2, "To 10")),
        **{TAX[("type", r)]: ((3, "Inclusive"), (2, "Exclusive")) for r in range(1, 5)},
        **{TAX[("fraction", r)]: ((50, "Round off"), (0, "Omit"), (90, "Round up")) for r in range(1, 5)},
    },
    # field -> (program file, its name item)
    "links": {GROUP_LINK: (15, 1), SUBSECTION_LINK: (17, 1), DEPT_LINK: (1, 1), LINKED_PLU: (2, 1)},
    # field -> decimal places of a rate in percent
    "rates": {TAX[("rate", r)]: 4 for r in range(1, 5)},
    "secrets": (SECRET_CODE,),
    # day stamps: days since 1 January 2000, the two bytes swapped
    "days": (CHANGE_DAY, PRICE_DAY),
    # time stamps: second, minute, hour, day, month, year, a byte each in BCD
    "stamps": (MENU_STAMP,),
}
OES_SHOWN = {
    "names": {O_TAX_SYSTEM: TAX_SYSTEM_NAMES, O_AREA: ((0, "Inside"), (1, "Terrace"), (2, "Bar"))},
    "links": {O_GROUP_LINK: (15, 1), O_DEPT_LINK: (1, 1)},
    "rates": {},
    "secrets": (O_SECRET,),
    "days": (),
    "stamps": (O_STAMP,),
}

TAX_STATUS_VALUES = (0, 1, 2, 3, 6)  # the item editor's tax status list
DIGIT_LIMIT_VALUES = (0, 1, 2, 3, 4, 5, 6, 7, 9)
TAX_TYPE_VALUES = (3, 2)  # inclusive, exclusive
FRACTION_VALUES = (50, 0, 90)  # round off, omit, round up

# The menu update stamp of a new store: 2026-12-01 00:00:00, six packed-BCD
# bytes (seconds, minutes, hours, day, month, year) written as hex pairs.
MENU_STAMP_DEFAULT = "000000011226"

# ---------------------------------------------------------------------------
# Content: one Content per register model (names in the model's language).


@dataclass
class Content:
    departments: list  # (name, tax, group, flags) for the named departments
    more_department: str  # format of the unnamed departments
    products: dict  # department index (from 1) -> [(name, price, sizes)]
    sizes: dict  # size set -> [(suffix, factor)]
    qualifiers: list  # (word, price factor): organic or store-brand words, brands
    qualifier_first: bool  # "Organic Apples" rather than "Apples Organic"
    qualified: int  # qualifiers go with departments 1 to this one (the food)
    groups: list
    more_group: str
    subsections: list
    more_subsection: str
    clerks: list
    more_clerk: str
    messages: list  # (text, double width, centred, position)
    reports: list
    taxes: list  # (name, symbol, type, rate x 10000, print)
    currency: str
    decimals: int
    tax_system: int
    date_format: int


EN_DEPARTMENTS = [
    # name, tax status, group, options
    ("Dairy", 2, 2, ""), ("Bakery", 2, 1, ""), ("Fruit", 2, 1, "scale"), ("Vegetables", 2, 1, "scale"),
    ("Meat", 2, 1, "scale"), ("Poultry", 2, 1, "scale"), ("Fish", 2, 1, "scale"), ("Deli", 2, 2, "scale"),
    ("Cheese", 2, 2, "scale"), ("Frozen Food", 2, 3, ""), ("Ice Cream", 2, 3, ""), ("Soft Drinks", 1, 4, ""),
    ("Water", 2, 4, ""), ("Juice", 2, 4, ""), ("Coffee and Tea", 2, 6, ""), ("Beer", 1, 5, "age16"),
    ("Wine", 1, 5, "age16"), ("Spirits", 1, 5, "age18"), ("Snacks", 2, 7, ""), ("Sweets", 2, 7, ""),
    ("Breakfast", 2, 6, ""), ("Pasta and Rice", 2, 6, ""), ("Canned Food", 2, 6, ""), ("Sauces", 2, 6, ""),
    ("Spices", 2, 6, ""), ("Baking", 2, 6, ""), ("Oil and Vinegar", 2, 6, ""), ("Baby Food", 2, 6, ""),
    ("Pet Food", 1, 8, ""), ("Household", 1, 9, ""), ("Cleaning", 1, 9, ""), ("Paper Goods", 1, 9, ""),
    ("Personal Care", 1, 10, ""), ("Health", 1, 10, ""), ("Tobacco", 1, 11, "age18 single"),
    ("Newspapers", 2, 12, "single"), ("Magazines", 2, 12, ""), ("Stationery", 1, 8, ""), ("Flowers", 1, 8, ""),
    ("Plants", 1, 8, ""), ("Batteries", 1, 8, ""), ("Kitchenware", 1, 9, ""), ("Toys", 1, 8, ""),
    ("Gift Cards", 0, 13, "single nodiscount"), ("Phone Cards", 0, 13, "single nodiscount"),
    ("Deposit", 0, 14, "preset25 nodiscount"), ("Bottle Return", 0, 14, "minus preset25 nodiscount"),
    ("Carrier Bags", 1, 15, "preset10"), ("Services", 1, 13, ""), ("Miscellaneous", 1, 15, ""),
]

EN_SIZES = {
    "L": [("0.5L", 1.0), ("1L", 1.6), ("1.5L", 2.1)],
    "C": [("0.33L", 1.0), ("6-Pack", 5.2)],
    "W": [("250g", 0.6), ("500g", 1.0), ("1kg", 1.8)],
    "S": [("Small", 0.7), ("", 1.0), ("Large", 1.5)],
    "P": [("", 1.0), ("4-Pack", 3.5)],
    "N": [("", 1.0)],
    "K": [("per kg", 1.0)],
}

EN_PRODUCTS = {
    1: [("Whole Milk", 109, "L"), ("Skim Milk", 99, "L"), ("Butter", 229, "W"), ("Cream", 119, "S"),
        ("Yoghurt", 59, "P"), ("Greek Yoghurt", 189, "S"), ("Eggs 6", 219, "N"), ("Eggs 10", 329, "N"),
        ("Sour Cream", 99, "S"), ("Buttermilk", 89, "L"), ("Kefir", 129, "L"), ("Quark", 119, "W"),
        ("Chocolate Milk", 119, "L"), ("Rice Pudding", 89, "S"), ("Custard", 99, "S")],
    2: [("White Bread", 149, "S"), ("Wholemeal Bread", 199, "S"), ("Rye Bread", 229, "S"),
        ("Baguette", 119, "N"), ("Croissant", 79, "P"), ("Bread Rolls", 39, "P"), ("Pretzel", 69, "N"),
        ("Muffin", 129, "P"), ("Doughnut", 99, "P"), ("Apple Pie", 349, "S"), ("Toast", 159, "S"),
        ("Bagels", 229, "P"),
        ("Ciabatta", 169, "N"), ("Cinnamon Roll", 119, "P"), ("Cheesecake", 399, "S")],
    3: [("Apples", 249, "K"), ("Bananas", 179, "K"), ("Oranges", 219, "K"), ("Pears", 269, "K"),
        ("Grapes", 399, "K"), ("Lemons", 299, "K"), ("Kiwi", 39, "P"), ("Mango", 149, "N"),
        ("Pineapple", 249, "N"), ("Strawberries", 299, "W"), ("Blueberries", 249, "W"),
        ("Melon", 229, "N"), ("Plums", 279, "K"), ("Peaches", 319, "K"),
        ("Cherries", 599, "K"), ("Limes", 299, "K"), ("Avocado", 119, "N"), ("Figs", 79, "N")],
    4: [("Tomatoes", 299, "K"), ("Potatoes", 129, "K"), ("Onions", 149, "K"), ("Carrots", 119, "K"),
        ("Cucumber", 69, "N"), ("Lettuce", 99, "N"), ("Peppers", 399, "K"), ("Broccoli", 179, "N"),
        ("Cauliflower", 229, "N"), ("Mushrooms", 199, "W"), ("Garlic", 49, "N"), ("Zucchini", 249, "K"),
        ("Spinach", 179, "W"), ("Leeks", 229, "K"),
        ("Celery", 149, "N"), ("Radishes", 99, "N"), ("Sweet Potato", 299, "K"), ("Beans", 399, "K")],
    5: [("Beef Mince", 699, "W"), ("Pork Chops", 899, "K"), ("Beef Steak", 2499, "K"), ("Sausages", 349, "W"),
        ("Bacon", 249, "W"), ("Lamb Chops", 1899, "K"), ("Meatballs", 399, "W"), ("Burgers", 449, "P"),
        ("Pork Roast", 999, "K"), ("Veal Cutlet", 2299, "K")],
    6: [("Chicken Breast", 999, "K"), ("Chicken Legs", 549, "K"), ("Whole Chicken", 499, "K"),
        ("Chicken Wings", 599, "K"), ("Turkey Breast", 1199, "K"), ("Duck", 899, "K"),
        ("Chicken Nuggets", 349, "W")],
    7: [("Salmon Fillet", 2299, "K"), ("Cod Fillet", 1799, "K"), ("Prawns", 599, "W"),
        ("Tuna Steak", 2599, "K"), ("Trout", 1399, "K"), ("Mussels", 699, "K"), ("Fish Fingers", 279, "W"),
        ("Smoked Salmon", 399, "W"), ("Herring", 249, "W")],
    8: [("Ham", 249, "W"), ("Salami", 299, "W"), ("Turkey Ham", 279, "W"), ("Roast Beef", 399, "W"),
        ("Chicken Salad", 249, "S"), ("Potato Salad", 199, "S"), ("Coleslaw", 149, "S"), ("Olives", 249, "W"),
        ("Hummus", 199, "S"), ("Pate", 229, "W"),
        ("Pastrami", 349, "W"), ("Chorizo", 299, "W"), ("Pesto Dip", 229, "S")],
    9: [("Cheddar", 299, "W"), ("Gouda", 279, "W"), ("Edam", 259, "W"), ("Brie", 329, "W"),
        ("Mozzarella", 119, "P"), ("Parmesan", 499, "W"), ("Feta", 229, "W"), ("Camembert", 249, "N"),
        ("Cream Cheese", 139, "S"), ("Blue Cheese", 349, "W"),
        ("Emmental", 299, "W"), ("Goat Cheese", 349, "W"), ("Halloumi", 299, "W")],
    10: [("Frozen Pizza", 299, "P"), ("Frozen Peas", 149, "W"), ("Frozen Spinach", 129, "W"),
         ("Frozen Fries", 249, "W"), ("Frozen Berries", 349, "W"), ("Lasagne", 349, "S"),
         ("Fish Sticks", 299, "W"), ("Spring Rolls", 279, "P"), ("Veggie Burger", 349, "P")],
    11: [("Vanilla Ice", 299, "S"), ("Chocolate Ice", 299, "S"), ("Strawberry Ice", 299, "S"),
         ("Ice Lolly", 99, "P"), ("Ice Cone", 149, "P"), ("Sorbet", 329, "S")],
    12: [("Cola", 119, "L"), ("Cola Light", 119, "L"), ("Lemonade", 99, "L"), ("Orange Soda", 109, "L"),
         ("Ginger Ale", 129, "L"), ("Iced Tea", 119, "L"), ("Energy Drink", 149, "C"), ("Tonic Water", 129, "L"),
         ("Root Beer", 129, "C")],
    13: [("Still Water", 49, "L"), ("Sparkling Water", 59, "L"), ("Mineral Water", 69, "L"),
         ("Spring Water", 59, "L"), ("Flavoured Water", 89, "L")],
    14: [("Orange Juice", 199, "L"), ("Apple Juice", 179, "L"), ("Grape Juice", 229, "L"),
         ("Tomato Juice", 199, "L"), ("Multivitamin", 219, "L"), ("Pineapple Juice", 229, "L"),
         ("Cranberry Juice", 249, "L"), ("Smoothie", 249, "S"),
         ("Carrot Juice", 199, "L"), ("Lemon Juice", 149, "N")],
    15: [("Ground Coffee", 499, "W"), ("Coffee Beans", 699, "W"), ("Instant Coffee", 599, "S"),
         ("Decaf Coffee", 549, "W"), ("Black Tea", 249, "P"), ("Green Tea", 279, "P"),
         ("Herbal Tea", 229, "P"), ("Cocoa", 329, "W"), ("Coffee Pads", 399, "P"),
         ("Mint Tea", 229, "P"), ("Fruit Tea", 229, "P"), ("Espresso", 599, "W")],
    16: [("Lager", 99, "C"), ("Pilsner", 109, "C"), ("Wheat Beer", 129, "C"), ("Dark Beer", 129, "C"),
         ("Pale Ale", 149, "C"), ("Stout", 149, "C"), ("Cider", 139, "C"), ("Alcohol Free", 99, "C"),
         ("IPA", 169, "C"), ("Radler", 99, "C"), ("Bock Beer", 149, "C")],
    17: [("Red Wine", 599, "N"), ("White Wine", 549, "N"), ("Rose Wine", 549, "N"), ("Sparkling Wine", 699, "N"),
         ("Champagne", 2999, "N"), ("Merlot", 799, "N"), ("Chardonnay", 799, "N"), ("Riesling", 699, "N"),
         ("Port Wine", 1199, "N"), ("Sherry", 999, "N"),
         ("Pinot Grigio", 699, "N"), ("Shiraz", 899, "N"), ("Rioja", 999, "N"), ("Prosecco", 799, "N"),
         ("Sauvignon Blanc", 799, "N"), ("Cabernet", 899, "N")],
    18: [("Vodka", 1299, "S"), ("Gin", 1799, "S"), ("Whisky", 2299, "S"), ("Rum", 1599, "S"),
         ("Brandy", 1999, "S"), ("Tequila", 2199, "S"), ("Liqueur", 1399, "S"),
         ("Cognac", 3499, "S"), ("Aperitif", 1299, "S"), ("Herbal Bitter", 1499, "S")],
    19: [("Potato Chips", 149, "S"), ("Tortilla Chips", 179, "S"), ("Salted Peanuts", 199, "W"),
         ("Pretzel Sticks", 99, "S"), ("Popcorn", 129, "S"), ("Mixed Nuts", 349, "W"),
         ("Crackers", 149, "S"), ("Rice Cakes", 119, "N"),
         ("Cheese Puffs", 149, "S"), ("Trail Mix", 299, "W"), ("Cashews", 399, "W")],
    20: [("Milk Chocolate", 119, "S"), ("Dark Chocolate", 149, "S"), ("Gummy Bears", 99, "S"),
         ("Chewing Gum", 89, "P"), ("Lollipop", 29, "P"), ("Biscuits", 129, "S"), ("Cookies", 179, "S"),
         ("Wafers", 99, "S"), ("Licorice", 119, "S"), ("Mints", 99, "P"),
         ("Toffees", 149, "S"), ("Marshmallows", 129, "S"), ("Praline Box", 599, "S")],
    21: [("Corn Flakes", 249, "S"), ("Muesli", 299, "S"), ("Oat Flakes", 129, "W"), ("Honey", 399, "W"),
         ("Strawberry Jam", 229, "W"), ("Orange Marmalade", 229, "W"), ("Peanut Butter", 279, "W"),
         ("Nut Spread", 329, "W"), ("Granola", 349, "S"),
         ("Porridge Oats", 149, "W"), ("Maple Syrup", 599, "S"), ("Rice Crispies", 249, "S")],
    22: [("Spaghetti", 99, "W"), ("Penne", 99, "W"), ("Fusilli", 99, "W"), ("Basmati Rice", 229, "W"),
         ("Long Grain Rice", 149, "W"), ("Risotto Rice", 249, "W"), ("Egg Noodles", 179, "W"),
         ("Couscous", 179, "W"), ("Lentils", 199, "W"),
         ("Macaroni", 99, "W"), ("Lasagne Sheets", 129, "W"), ("Wild Rice", 299, "W")],
    23: [("Tuna", 149, "P"), ("Sweetcorn", 99, "P"), ("Baked Beans", 89, "P"), ("Chopped Tomatoes", 79, "P"),
         ("Chickpeas", 89, "P"), ("Kidney Beans", 89, "P"), ("Peaches Tin", 149, "N"),
         ("Tomato Soup", 129, "P"), ("Sardines", 129, "P"),
         ("Pineapple Tin", 149, "N"), ("Mushroom Soup", 129, "P"), ("Ravioli Tin", 199, "N")],
    24: [("Ketchup", 199, "S"), ("Mayonnaise", 229, "S"), ("Mustard", 129, "S"), ("Pesto", 249, "N"),
         ("Pasta Sauce", 199, "S"), ("Soy Sauce", 179, "S"), ("BBQ Sauce", 219, "S"), ("Salad Cream", 199, "S"),
         ("Curry Sauce", 199, "S"), ("Hot Sauce", 249, "S"), ("Gravy", 149, "N")],
    25: [("Salt", 49, "N"), ("Black Pepper", 199, "N"), ("Paprika", 149, "N"), ("Curry Powder", 179, "N"),
         ("Cinnamon", 149, "N"), ("Oregano", 129, "N"), ("Basil", 129, "N"), ("Chili Flakes", 149, "N"),
         ("Nutmeg", 199, "N"), ("Stock Cubes", 129, "N")],
    26: [("Flour", 79, "W"), ("Sugar", 99, "W"), ("Icing Sugar", 119, "W"), ("Baking Powder", 49, "P"),
         ("Yeast", 29, "P"), ("Vanilla Sugar", 39, "P"), ("Cake Mix", 229, "N"), ("Cornflour", 119, "W"),
         ("Brown Sugar", 149, "W"), ("Cocoa Powder", 249, "W"), ("Ground Almonds", 349, "W")],
    27: [("Olive Oil", 599, "L"), ("Sunflower Oil", 249, "L"), ("Rapeseed Oil", 229, "L"),
         ("Balsamic Vinegar", 299, "N"), ("Wine Vinegar", 149, "N"), ("Cider Vinegar", 149, "N")],
    28: [("Baby Formula", 1499, "N"), ("Baby Porridge", 299, "N"), ("Fruit Puree", 119, "P"),
         ("Baby Biscuits", 199, "N"), ("Baby Wipes", 229, "P"), ("Nappies", 999, "S")],
    29: [("Dog Food", 199, "W"), ("Cat Food", 179, "W"), ("Dog Treats", 249, "N"), ("Cat Treats", 199, "N"),
         ("Cat Litter", 499, "S"), ("Bird Seed", 299, "W"),
         ("Dog Chews", 299, "P"), ("Fish Flakes", 249, "N"), ("Rabbit Food", 299, "W")],
    30: [("Light Bulb", 299, "P"), ("Candles", 249, "P"), ("Matches", 49, "P"), ("Bin Bags", 199, "S"),
         ("Aluminium Foil", 229, "S"), ("Cling Film", 199, "S"), ("Freezer Bags", 179, "S"),
         ("Lighter", 149, "N"), ("Clothes Pegs", 199, "N"), ("Fuse Wire", 149, "N"), ("Tea Lights", 199, "P")],
    31: [("Dish Soap", 149, "S"), ("Detergent", 799, "S"), ("Fabric Softener", 399, "S"),
         ("Glass Cleaner", 249, "N"), ("Bleach", 179, "S"), ("Sponges", 129, "P"), ("Dishwasher Tabs", 599, "S"),
         ("Floor Cleaner", 299, "N"),
         ("Bath Cleaner", 249, "S"), ("Washing Powder", 699, "S"), ("Scourer", 99, "P")],
    32: [("Toilet Paper", 399, "S"), ("Kitchen Roll", 299, "S"), ("Tissues", 149, "P"), ("Napkins", 199, "S"),
         ("Paper Plates", 249, "N"), ("Paper Cups", 199, "N"),
         ("Baking Paper", 179, "N"), ("Wet Wipes", 149, "P")],
    33: [("Shampoo", 299, "S"), ("Conditioner", 299, "S"), ("Shower Gel", 199, "S"), ("Soap", 99, "P"),
         ("Toothpaste", 199, "S"), ("Toothbrush", 249, "P"), ("Deodorant", 249, "N"), ("Hand Cream", 299, "N"),
         ("Razor Blades", 999, "P"), ("Cotton Pads", 149, "N"),
         ("Body Lotion", 349, "S"), ("Mouthwash", 299, "S"), ("Hair Gel", 249, "S")],
    34: [("Plasters", 299, "N"), ("Pain Relief", 399, "N"), ("Vitamin C", 499, "N"), ("Cough Drops", 249, "N"),
         ("Sun Cream", 899, "S"), ("Hand Sanitiser", 299, "S"),
         ("Eye Drops", 599, "N"), ("Nasal Spray", 499, "N"), ("Lip Balm", 249, "N"), ("Thermometer", 799, "N")],
    35: [("Cigarettes", 790, "N"), ("Cigarillos", 490, "N"), ("Rolling Tobacco", 1290, "N"), ("Cigar", 390, "N"),
         ("Rolling Papers", 99, "N"), ("Filter Tips", 149, "N")],
    36: [("Daily News", 250, "N"), ("Evening Post", 220, "N"), ("Sunday Paper", 390, "N"),
         ("Local Paper", 180, "N"), ("Business Daily", 350, "N")],
    37: [("TV Guide", 199, "N"), ("Womens Weekly", 299, "N"), ("Car Magazine", 499, "N"),
         ("Puzzle Book", 249, "N"), ("Kids Comic", 349, "N"), ("Cooking Magazine", 449, "N")],
    38: [("Ballpoint Pen", 99, "P"), ("Pencil", 49, "P"), ("Notebook A5", 199, "N"), ("Notebook A4", 249, "N"),
         ("Envelopes", 199, "N"), ("Sticky Tape", 149, "N"), ("Greeting Card", 249, "N"), ("Gift Wrap", 199, "N"),
         ("Glue Stick", 129, "N"), ("Scissors", 299, "N"), ("Eraser", 49, "P"), ("Highlighter", 149, "P")],
    39: [("Roses", 499, "S"), ("Tulips", 399, "S"), ("Mixed Bouquet", 999, "S"), ("Sunflowers", 599, "S"),
         ("Carnations", 349, "S")],
    40: [("Orchid", 1299, "N"), ("Basil Plant", 199, "N"), ("Cactus", 399, "N"), ("Herb Pot", 249, "N"),
         ("Potting Soil", 399, "N"), ("Plant Food", 349, "N"), ("Flower Pot", 299, "S")],
    41: [("Batteries AA", 399, "P"), ("Batteries AAA", 399, "P"), ("Battery 9V", 299, "N"),
         ("Button Cell", 249, "N"), ("Battery C", 349, "P"), ("Battery D", 399, "P")],
    42: [("Kitchen Knife", 999, "N"), ("Peeler", 299, "N"), ("Can Opener", 399, "N"), ("Wooden Spoon", 199, "N"),
         ("Tea Towel", 249, "P"), ("Food Box", 349, "S"),
         ("Grater", 499, "N"), ("Whisk", 299, "N"), ("Oven Glove", 399, "N"), ("Cutting Board", 599, "N")],
    43: [("Puzzle", 999, "N"), ("Toy Car", 499, "N"), ("Crayons", 249, "N"), ("Bubbles", 149, "N"),
         ("Playing Cards", 299, "N"), ("Balloons", 199, "N"),
         ("Colouring Book", 299, "N"), ("Water Pistol", 399, "N"), ("Skipping Rope", 349, "N")],
    44: [("Gift Card 10", 1000, "N"), ("Gift Card 20", 2000, "N"), ("Gift Card 50", 5000, "N")],
    45: [("Top Up 10", 1000, "N"), ("Top Up 15", 1500, "N"), ("Top Up 25", 2500, "N")],
    48: [("Paper Bag", 20, "N"), ("Cotton Bag", 149, "N"), ("Cool Bag", 299, "N")],
    49: [("Photo Print", 19, "N"), ("Key Cutting", 599, "N"), ("Parcel Service", 450, "N"),
         ("Copy A4", 10, "N"), ("Copy A3", 20, "N"), ("Fax Page", 100, "N"), ("Laminating", 150, "N")],
}

AR_DEPARTMENTS = [
    ("ألبان", 1, 2, ""), ("مخبوزات", 1, 1, ""), ("فواكه", 1, 1, "scale"), ("خضروات", 1, 1, "scale"),
    ("لحوم", 1, 1, "scale"), ("دواجن", 1, 1, "scale"), ("أسماك", 1, 1, "scale"), ("أجبان", 1, 2, "scale"),
    ("مجمدات", 1, 3, ""), ("آيس كريم", 1, 3, ""), ("مشروبات غازية", 1, 4, ""), ("مياه", 1, 4, ""),
    ("عصائر", 1, 4, ""), ("قهوة وشاي", 1, 6, ""), ("تمور", 1, 6, ""), ("حلويات", 1, 7, ""),
    ("وجبات خفيفة", 1, 7, ""), ("افطار", 1, 6, ""), ("أرز ومعكرونة", 1, 6, ""), ("معلبات", 1, 6, ""),
    ("صلصات", 1, 6, ""), ("بهارات", 1, 6, ""), ("مستلزمات خبز", 1, 6, ""), ("زيوت", 1, 6, ""),
    ("أغذية أطفال", 1, 6, ""), ("أغذية حيوانات", 1, 8, ""), ("أدوات منزلية", 1, 9, ""), ("منظفات", 1, 9, ""),
    ("مناديل ورقية", 1, 9, ""), ("عناية شخصية", 1, 10, ""), ("صحة", 1, 10, ""),
    ("تبغ", 1, 11, "age18 single"), ("صحف", 1, 12, "single"), ("مجلات", 1, 12, ""), ("قرطاسية", 1, 8, ""),
    ("زهور", 1, 8, ""), ("بطاريات", 1, 8, ""), ("أدوات مطبخ", 1, 9, ""), ("ألعاب", 1, 8, ""),
    ("بطاقات هدايا", 0, 13, "single nodiscount"), ("بطاقات شحن", 0, 13, "single nodiscount"),
    ("تأمين عبوات", 0, 14, "preset50 nodiscount"), ("مرتجع عبوات", 0, 14, "minus preset50 nodiscount"),
    ("أكياس", 1, 15, "preset25"), ("خدمات", 1, 13, ""), ("متفرقات", 1, 15, ""),
]

AR_SIZES = {
    "S": [("صغير", 0.7), ("وسط", 1.0), ("كبير", 1.5)],
    "F": [("", 1.0), ("عائلي", 2.4)],
    "K": [("كيلو", 1.0), ("نصف كيلو", 0.55)],
    "N": [("", 1.0)],
}

AR_PRODUCTS = {
    1: [("حليب", 300, "S"), ("لبن", 250, "S"), ("زبادي", 150, "S"), ("زبدة", 900, "F"), ("قشطة", 450, "S"),
        ("بيض", 1200, "F"), ("حليب مجفف", 1800, "F"), ("لبنة", 700, "S")],
    2: [("خبز", 100, "S"), ("خبز بر", 150, "S"), ("صامولي", 200, "F"), ("كعك", 500, "S"), ("معمول", 1200, "F"),
        ("كرواسون", 300, "F"), ("توست", 500, "S"), ("فطائر", 600, "F")],
    3: [("تفاح", 800, "K"), ("موز", 600, "K"), ("برتقال", 700, "K"), ("عنب", 1200, "K"), ("رمان", 1000, "K"),
        ("مانجو", 1500, "K"), ("بطيخ", 300, "K"), ("فراولة", 1400, "K"), ("ليمون", 900, "K"), ("خوخ", 1300, "K")],
    4: [("طماطم", 500, "K"), ("بطاطس", 400, "K"), ("بصل", 350, "K"), ("جزر", 450, "K"), ("خيار", 500, "K"),
        ("خس", 300, "N"), ("فلفل", 900, "K"), ("باذنجان", 600, "K"), ("كوسة", 700, "K"), ("ثوم", 1500, "K"),
        ("بقدونس", 200, "N"), ("نعناع", 200, "N")],
    5: [("لحم غنم", 5500, "K"), ("لحم بقر", 4500, "K"), ("لحم مفروم", 4000, "K"), ("كباب", 3500, "K"),
        ("كبدة", 3000, "K"), ("نقانق", 1500, "F")],
    6: [("دجاج كامل", 1900, "K"), ("صدور دجاج", 3200, "K"), ("أفخاذ دجاج", 2200, "K"), ("أجنحة دجاج", 2000, "K"),
        ("ديك رومي", 3500, "K"), ("دجاج مجمد", 1700, "K")],
    7: [("هامور", 6500, "K"), ("سلمون", 7500, "K"), ("روبيان", 5500, "K"), ("سردين", 1500, "K"),
        ("بلطي", 2200, "K"), ("تونة", 900, "F")],
    8: [("جبن أبيض", 1400, "S"), ("جبن شيدر", 1600, "S"), ("جبن حلوم", 1800, "S"), ("جبن كريمي", 1100, "S"),
        ("جبن موزاريلا", 1500, "S"), ("جبن عكاوي", 1700, "S")],
    9: [("خضار مشكلة", 700, "F"), ("بطاطس مقلية", 900, "F"), ("بازلاء", 600, "F"), ("سمبوسة", 1500, "F"),
        ("بيتزا", 1800, "F"), ("ذرة", 600, "F")],
    10: [("آيس كريم فانيلا", 1200, "N"), ("آيس كريم مانجو", 1200, "N"), ("مصاصة ثلج", 200, "N"),
         ("كوب آيس كريم", 500, "N"), ("قمع آيس كريم", 600, "N")],
    11: [("كولا", 250, "S"), ("مشروب برتقال", 250, "S"), ("مشروب ليمون", 250, "S"), ("مشروب طاقة", 800, "N"),
         ("صودا", 200, "S"), ("مشروب تفاح", 250, "S")],
    12: [("ماء", 100, "S"), ("ماء معدني", 150, "S"), ("ماء فوار", 300, "S"), ("ماء زمزم", 500, "F")],
    13: [("عصير برتقال", 550, "S"), ("عصير تفاح", 550, "S"), ("عصير مانجو", 600, "S"), ("عصير عنب", 600, "S"),
         ("عصير جوافة", 600, "S"), ("عصير رمان", 900, "S"), ("عصير ليمون", 500, "S"), ("كوكتيل", 650, "S")],
    14: [("قهوة عربية", 2500, "F"), ("قهوة تركية", 2200, "F"), ("قهوة سريعة", 1800, "S"), ("شاي أحمر", 1200, "S"),
         ("شاي أخضر", 1400, "S"), ("هيل", 3500, "N"), ("زعفران", 4500, "N"), ("شاي كرك", 1500, "S")],
    15: [("تمر سكري", 3500, "K"), ("تمر خلاص", 3000, "K"), ("تمر عجوة", 6000, "K"), ("تمر مجدول", 5500, "K"),
         ("تمر صقعي", 3200, "K"), ("تمر محشي", 4500, "K"), ("دبس تمر", 1500, "F")],
    16: [("شوكولاتة", 300, "S"), ("بسكويت", 200, "S"), ("حلاوة طحينية", 1200, "F"), ("كنافة", 2500, "F"),
         ("بقلاوة", 3000, "F"), ("علكة", 100, "N"), ("حلوى", 200, "S")],
    17: [("رقائق بطاطس", 200, "S"), ("فول سوداني", 500, "S"), ("مكسرات", 2500, "F"), ("فشار", 300, "S"),
         ("لوز", 3000, "F"), ("فستق", 3500, "F"), ("كاجو", 3500, "F")],
    18: [("رقائق ذرة", 1200, "S"), ("شوفان", 900, "S"), ("عسل", 4500, "F"), ("مربى", 800, "S"), ("طحينة", 900, "S"),
         ("فول مدمس", 300, "F"), ("حمص", 350, "F"), ("زيتون", 1100, "S")],
    19: [("أرز بسمتي", 3500, "F"), ("أرز مصري", 1500, "F"), ("معكرونة", 300, "S"), ("شعيرية", 250, "S"),
         ("عدس", 700, "F"), ("برغل", 600, "F"), ("دقيق", 900, "F"), ("سكر", 1000, "F")],
    20: [("تونة معلبة", 600, "F"), ("فول معلب", 300, "F"), ("حمص معلب", 350, "F"), ("ذرة معلبة", 400, "F"),
         ("فاصوليا", 400, "F"), ("معجون طماطم", 300, "S"), ("حليب مبخر", 350, "S")],
    21: [("كاتشب", 700, "S"), ("مايونيز", 900, "S"), ("خردل", 600, "S"), ("صلصة حارة", 500, "S"),
         ("صلصة صويا", 800, "S"), ("خل", 400, "S")],
    22: [("ملح", 200, "N"), ("فلفل أسود", 800, "S"), ("كمون", 700, "S"), ("كركم", 700, "S"), ("بهارات مشكلة", 900, "S"),
         ("قرفة", 800, "S"), ("زنجبيل", 800, "S"), ("كزبرة", 600, "S")],
    23: [("خميرة", 300, "N"), ("بيكنج باودر", 300, "N"), ("فانيلا", 200, "N"), ("نشا", 500, "S"),
         ("خليط كيك", 1200, "N"), ("سكر ناعم", 600, "S")],
    24: [("زيت زيتون", 3500, "F"), ("زيت ذرة", 2200, "F"), ("زيت دوار الشمس", 2000, "N"), ("سمن", 2500, "F"),
         ("زيت نباتي", 1800, "F")],
    25: [("حليب أطفال", 6500, "N"), ("سيريلاك", 1800, "N"), ("هريس فواكه", 500, "N"), ("حفاضات", 4500, "S"),
         ("مناديل أطفال", 1200, "N")],
    26: [("طعام قطط", 1200, "S"), ("طعام كلاب", 1500, "S"), ("رمل قطط", 2500, "N"), ("حبوب طيور", 1000, "N")],
    27: [("أكياس نفايات", 900, "S"), ("ورق ألمنيوم", 1100, "S"), ("نايلون تغليف", 900, "S"), ("شموع", 800, "N"),
         ("ولاعة", 300, "N"), ("مصباح", 1200, "N")],
    28: [("صابون سائل", 900, "S"), ("مسحوق غسيل", 2500, "S"), ("منعم ملابس", 1500, "S"), ("كلور", 700, "S"),
         ("منظف زجاج", 900, "N"), ("اسفنج", 500, "N"), ("منظف أرضيات", 1100, "S")],
    29: [("مناديل", 500, "S"), ("ورق تواليت", 1800, "F"), ("مناديل مطبخ", 1500, "F"), ("أطباق ورق", 900, "N"),
         ("أكواب ورق", 800, "N")],
    30: [("شامبو", 1800, "S"), ("صابون", 300, "S"), ("معجون أسنان", 900, "S"), ("فرشاة أسنان", 700, "N"),
         ("مزيل عرق", 1500, "N"), ("كريم يدين", 1200, "N"), ("عطر", 9500, "N"), ("دهن عود", 15000, "N"),
         ("بخور", 4500, "N"), ("شفرات حلاقة", 2500, "N")],
    31: [("لاصق جروح", 800, "N"), ("مسكن آلام", 1200, "N"), ("فيتامين سي", 2500, "N"), ("معقم يدين", 900, "S"),
         ("كمامات", 1500, "N"), ("واقي شمس", 4500, "N")],
    32: [("سجائر", 2500, "N"), ("معسل", 2000, "N"), ("فحم", 1000, "N")],
    33: [("جريدة الصباح", 300, "N"), ("جريدة المساء", 300, "N"), ("جريدة اقتصادية", 400, "N")],
    34: [("مجلة أسبوعية", 1000, "N"), ("مجلة أطفال", 1200, "N"), ("مجلة سيارات", 1500, "N")],
    35: [("قلم", 200, "N"), ("قلم رصاص", 100, "N"), ("دفتر", 500, "S"), ("ظرف", 100, "N"), ("شريط لاصق", 400, "N"),
         ("بطاقة تهنئة", 800, "N")],
    36: [("ورد أحمر", 2500, "S"), ("باقة زهور", 5500, "S"), ("زهور توليب", 3500, "S")],
    37: [("بطارية صغيرة", 1200, "N"), ("بطارية كبيرة", 1500, "N"), ("بطارية ساعة", 800, "N")],
    38: [("سكين مطبخ", 2500, "N"), ("ملعقة", 500, "N"), ("فتاحة علب", 900, "N"), ("دلة قهوة", 4500, "N"),
         ("ترمس", 5500, "N"), ("فناجين", 3500, "N")],
    39: [("لعبة سيارة", 2500, "N"), ("بالونات", 500, "N"), ("ألوان", 900, "N"), ("أحجية", 3500, "N"),
         ("كرة", 2000, "N")],
    40: [("بطاقة هدية 50", 5000, "N"), ("بطاقة هدية 100", 10000, "N"), ("بطاقة هدية 200", 20000, "N")],
    41: [("شحن 20", 2000, "N"), ("شحن 50", 5000, "N"), ("شحن 100", 10000, "N")],
    44: [("كيس ورقي", 25, "N"), ("كيس قماش", 500, "N"), ("حقيبة تبريد", 1500, "N")],
    45: [("طباعة صور", 100, "N"), ("نسخ مفاتيح", 1500, "N"), ("تصوير مستندات", 50, "N")],
}

EN = Content(
    departments=EN_DEPARTMENTS,
    more_department="Department {}",
    products=EN_PRODUCTS,
    sizes=EN_SIZES,
    qualifiers=[("Organic", 1.3), ("Value", 0.8), ("Premium", 1.4)],
    qualifier_first=True,
    qualified=28,
    groups=["Fresh Food", "Chilled", "Frozen", "Drinks", "Alcohol", "Grocery", "Snacks & Sweets", "Non-Food",
            "Household", "Health & Beauty", "Tobacco", "Press", "Services", "Returns", "Other"],
    more_group="Group {}",
    subsections=["Organic", "Regional", "Own Brand", "Promotion", "Seasonal", "Fair Trade", "Gluten Free",
                 "Vegan", "Imported", "Clearance"],
    more_subsection="Sub-section {}",
    clerks=["Manager", "Supervisor"],
    more_clerk="Clerk {:02d}",
    messages=[("WELCOME", 1, 1, 0), ("Your Store Name", 0, 1, 0), ("Main Street 1", 0, 1, 0),
              ("Phone 000 000 000", 0, 1, 0), ("VAT No. 000000000", 0, 1, 0), ("", 0, 0, 0),
              ("THANK YOU", 1, 1, 1), ("Please come again", 0, 1, 1), ("Keep your receipt", 0, 1, 1),
              ("for returns within 14 days", 0, 1, 1)],
    reports=["Departments", "PLUs", "Groups", "Clerks", "Hourly Sales", "Taxes", "Payments", "Cash in Drawer",
             "Discounts", "Voids", "Refunds", "Grand Total"],
    taxes=[("Standard", "A", 3, 200000, 1), ("Reduced", "B", 3, 100000, 1), ("Low rate", "C", 3, 55000, 1),
           ("Zero rate", "D", 3, 0, 0)],
    currency="EUR",
    decimals=2,
    tax_system=0,
    date_format=0,
)

AR = Content(
    departments=AR_DEPARTMENTS,
    more_department="قسم {}",
    products=AR_PRODUCTS,
    sizes=AR_SIZES,
    qualifiers=[("الواحة", 1.1), ("النخيل", 0.95), ("الخليج", 1.05), ("الريف", 0.9), ("السلام", 1.0)],
    qualifier_first=False,
    qualified=31,
    groups=["طازج", "مبرد", "مجمد", "مشروبات", "تمور وقهوة", "مواد غذائية", "حلويات", "غير غذائي", "منزلية",
            "صحة وجمال", "تبغ", "صحف", "خدمات", "مرتجعات", "أخرى"],
    more_group="مجموعة {}",
    subsections=["عضوي", "محلي", "علامة المتجر", "عروض", "موسمي", "رمضان", "خالي من الجلوتين", "نباتي", "مستورد",
                 "تصفية"],
    more_subsection="قسم فرعي {}",
    clerks=["المدير", "المشرف"],
    more_clerk="كاشير {:02d}",
    messages=[("أهلا وسهلا", 1, 1, 0), ("اسم المتجر", 0, 1, 0), ("الشارع الرئيسي", 0, 1, 0),
              ("هاتف 000 000 000", 0, 1, 0), ("الرقم الضريبي 000000000", 0, 1, 0), ("", 0, 0, 0),
              ("شكرا لزيارتكم", 1, 1, 1), ("نتمنى لكم يوما سعيدا", 0, 1, 1), ("يرجى الاحتفاظ بالايصال", 0, 1, 1),
              ("الاستبدال خلال 7 أيام", 0, 1, 1)],
    reports=["الأقسام", "الأصناف", "المجموعات", "الكاشير", "مبيعات الساعة", "الضرائب", "طرق الدفع", "النقد بالدرج",
             "الخصومات", "الالغاءات", "المرتجعات", "الاجمالي العام"],
    taxes=[("ضريبة 15%", "A", 3, 150000, 1), ("معفى", "B", 3, 0, 0), ("نسبة صفرية", "C", 3, 0, 0),
           ("غير مستخدم", "D", 3, 0, 0)],
    currency="ر.س",
    decimals=2,
    tax_system=0,
    date_format=2,
)

DEPARTMENTS = 99
PLUS = 1000
GROUPS = 30
SUBSECTIONS = 20
CLERKS = 20
SCANNING = 500
SCANNING_USED = 150
MESSAGES = 10
REPORTS = 12
NAME_BYTES = 16  # names of departments, PLUs, groups, sub-sections and reports


def nice_price(value):
    """A shelf price: whole tens minus one (1.99, 24.99), at least 0.09."""
    return max(9, int(round(value / 10.0)) * 10 - 1)


def department_rows(c):
    rows = []
    for d in range(1, DEPARTMENTS + 1):
        if d <= len(c.departments):
            name, tax, group, opts = c.departments[d - 1]
        else:
            name, tax, group, opts = c.more_department.format(d), 1, 15, ""
        opts = opts.split()
        preset = next((int(o[6:]) for o in opts if o.startswith("preset")), 0)
        age = next((int(o[3:]) for o in opts if o.startswith("age")), 0)
        rows.append({
            NAME.no: name, PRICE.no: preset, TAX_STATUS.no: tax, DIGIT_LIMIT.no: 4 if preset else 5,
            SINGLE_SALE.no: int("single" in opts), MINUS.no: int("minus" in opts), GROUP_LINK.no: group,
            SUBSECTION_LINK.no: 0, KITCHEN_PRINT.no: 0, PRICE_MODE.no: 1 if preset else 0, CHANGE_DAY.no: 0,
            AGE_CHECK.no: age, DISCOUNT_OK.no: int("nodiscount" not in opts), PRICE_DAY.no: 0,
            HASH_ITEM.no: int("minus" in opts), SCALE_ITEM.no: int("scale" in opts), PRINT_RECEIPT.no: 1,
            MAX_AMOUNT.no: 2500 if preset else 50000,
        })
    return rows


def plu_list(c, enc):
    """The PLUs of a register: (name, price, department), grouped by department."""
    candidates = {}
    seen = set()
    for dept, products in sorted(c.products.items()):
        variants = []
        # Base sizes first, then the qualified ones, so that every product shows
        # up before its variants do.
        for q, q_factor in [(None, 1.0)] + (c.qualifiers if dept <= c.qualified else []):
            for size_index in range(max(len(c.sizes[p[2]]) for p in products)):
                for name, base, sizes in products:
                    if size_index >= len(c.sizes[sizes]):
                        continue
                    suffix, factor = c.sizes[sizes][size_index]
                    words = [name] + ([suffix] if suffix else [])
                    if q:
                        words.insert(0 if c.qualifier_first else 1, q)
                    full = " ".join(words)
                    if len(full.encode(enc)) > NAME_BYTES or full in seen:
                        continue
                    seen.add(full)
                    price = nice_price(base * factor * q_factor)
                    variants.append((full, price, dept))
        candidates[dept] = variants
    chosen = []
    depth = 0
    while len(chosen) < PLUS:
        progressed = False
        for dept in sorted(candidates):
            if depth < len(candidates[dept]) and len(chosen) < PLUS:
                chosen.append((dept, depth, candidates[dept][depth]))
                progressed = True
        if not progressed:
            raise SystemExit(f"only {len(chosen)} PLU names fit in {NAME_BYTES} bytes")
        depth += 1
    chosen.sort(key=lambda t: (t[0], t[1]))
    return [entry for _, _, entry in chosen]


def ean13(body12):
    digits = [int(ch) for ch in body12]
    check = (10 - (sum(digits[0::2]) + 3 * sum(digits[1::2])) % 10) % 10
    return body12 + str(check)


def plu_rows(c, enc, depts):
    rows = []
    for name, price, dept in plu_list(c, enc):
        d = depts[dept - 1]
        scale = d[SCALE_ITEM.no]
        rows.append({
            NAME.no: name, PRICE.no: price, TAX_STATUS.no: d[TAX_STATUS.no], OPEN_PLU.no: 0,
            DIGIT_LIMIT.no: d[DIGIT_LIMIT.no], SINGLE_SALE.no: d[SINGLE_SALE.no], MINUS.no: d[MINUS.no],
            ZERO_PRICE.no: 0, DEPT_LINK.no: dept, GROUP_LINK.no: d[GROUP_LINK.no], CHANGE_DAY.no: 0,
            SUBSECTION_LINK.no: 0, BARCODE.no: ean13(f"20{len(rows) + 1:010d}"), PRICE_DAY.no: 0,
            KITCHEN_PRINT.no: 0, SCALE_ITEM.no: scale,
        })
    return rows


def named(names, more, count):
    return [names[i] if i < len(names) else more.format(i + 1) for i in range(count)]


def register_content(model, c):
    enc = model.codepage
    depts = department_rows(c)
    plus = plu_rows(c, enc, depts)
    rows = {1: depts, 2: plus}
    rows[3] = [{MAX_PRICE_DIGITS.no: 6, PRICE_CHANGE_OK.no: 1, OPEN_PRICE_MUST.no: 1, PRINT_PLU_NO.no: 0,
                DEPT_LINK_MUST.no: 1}]
    scanning = []
    for r in range(1, SCANNING + 1):
        if r <= SCANNING_USED:
            p = plus[r - 1]
            scanning.append({BARCODE.no: p[BARCODE.no], NAME.no: p[NAME.no], PRICE.no: p[PRICE.no],
                             DEPT_LINK.no: p[DEPT_LINK.no], TAX_STATUS.no: p[TAX_STATUS.no], LINKED_PLU.no: r})
        else:
            scanning.append({BARCODE.no: ""})
    rows[4] = scanning
    rows[11] = [{REGISTER_NO.no: 1, STORE_NO.no: 1, RECEIPT_NO.no: 1, Z_COUNTER.no: 1, MACHINE_NO.no: 1}]
    tax = {}
    for r, (name, symbol, kind, rate, prints) in enumerate(c.taxes, start=1):
        tax.update({TAX[("type", r)].no: kind, TAX[("rate", r)].no: rate, TAX[("fraction", r)].no: 50,
                    TAX[("minimum", r)].no: 0, TAX[("taxontax", r)].no: 0, TAX[("name", r)].no: name,
                    TAX[("symbol", r)].no: symbol, TAX[("print", r)].no: prints,
                    TAX[("table", r)].no: "F" * 32})
    rows[12] = [tax]
    rows[14] = [{STOCK.no: 0, REORDER.no: 0, STOCK_CONTROL.no: 0} for _ in range(PLUS)]
    rows[15] = [{NAME.no: n, REPORT_PRINT.no: 1} for n in named(c.groups, c.more_group, GROUPS)]
    rows[17] = [{NAME.no: n, REPORT_PRINT.no: int(i < len(c.subsections))}
                for i, n in enumerate(named(c.subsections, c.more_subsection, SUBSECTIONS))]
    rows[20] = [{NAME.no: n, SECRET_CODE.no: 0, DRAWER_NO.no: 1, TRAINING.no: 0, MANAGER.no: int(i < 2)}
                for i, n in enumerate(named(c.clerks, c.more_clerk, CLERKS))]
    rows[21] = [{MESSAGE.no: t, DOUBLE_WIDTH.no: dw, CENTRED.no: ce, POSITION.no: pos}
                for t, dw, ce, pos in c.messages]
    rows[22] = [{EJ_ON.no: 1, EJ_WARNING.no: 90, EJ_ON_Z.no: 0, EJ_NOSALE.no: 1, EJ_VOIDS.no: 1,
                 EJ_TRAINING.no: 0, EJ_COMPRESSED.no: 1}]
    rows[23] = [{NAME.no: n, ON_X.no: 1, ON_Z.no: 1, RESET_Z.no: int(n != c.reports[-1]), SKIP_ZERO.no: 1}
                for n in c.reports]
    rows[36] = [{MENU_STAMP.no: MENU_STAMP_DEFAULT, MENU_VERSION.no: 1, MENU_TO_OES.no: 1}]
    rows[39] = [{DECIMALS.no: c.decimals, TAX_SYSTEM.no: c.tax_system, DATE_FORMAT.no: c.date_format,
                 CLOCK_24.no: 1, CASH_ROUNDING.no: 0, CURRENCY.no: c.currency, DRAWER_ALARM.no: 30,
                 CLERK_MUST.no: 1, RECEIPT_MUST.no: 1, PRINT_DATE.no: 1, PRINT_TIME.no: 1, PRINT_CONSEC.no: 1}]
    rows[70] = [{LOGO_ROW.no: row} for row in logo_picture(360, 120, "WELCOME")]
    rows[71] = [{LOGO_ROW.no: row} for row in logo_picture(384, 128, "THANK YOU")]
    rows[80] = keyboard_rows()
    return rows


# ---------------------------------------------------------------------------
# Logos: a framed word in a 5 x 7 dot font, one record per dot row.

GLYPHS = {
    "A": "01110 10001 10001 11111 10001 10001 10001",
    "C": "01110 10001 10000 10000 10000 10001 01110",
    "E": "11111 10000 10000 11110 10000 10000 11111",
    "H": "10001 10001 10001 11111 10001 10001 10001",
    "K": "10001 10010 10100 11000 10100 10010 10001",
    "L": "10000 10000 10000 10000 10000 10000 11111",
    "M": "10001 11011 10101 10101 10001 10001 10001",
    "N": "10001 11001 10101 10011 10001 10001 10001",
    "O": "01110 10001 10001 10001 10001 10001 01110",
    "T": "11111 00100 00100 00100 00100 00100 00100",
    "U": "10001 10001 10001 10001 10001 10001 01110",
    "W": "10001 10001 10001 10101 10101 10101 01010",
    "Y": "10001 10001 01010 00100 00100 00100 00100",
    " ": "00000 00000 00000 00000 00000 00000 00000",
}


def logo_picture(width, height, word):
    dots = [[0] * width for _ in range(height)]
    # Double frame: an outer line of 3 dots and an inner line of 1 dot.
    for inset, thick in ((2, 3), (9, 1)):
        for t in range(thick):
            a, b = inset + t, width - 1 - inset - t
            top, bottom = inset + t, height - 1 - inset - t
            for x in range(a, b + 1):
                dots[top][x] = dots[bottom][x] = 1
            for y in range(top, bottom + 1):
                dots[y][a] = dots[y][b] = 1
    scale = 5
    text_w = (len(word) * 6 - 1) * scale
    x0, y0 = (width - text_w) // 2, (height - 7 * scale) // 2
    for i, ch in enumerate(word):
        for gy, bits in enumerate(GLYPHS[ch].split()):
            for gx, bit in enumerate(bits):
                if bit == "1":
                    for dy in range(scale):
                        for dx in range(scale):
                            dots[y0 + gy * scale + dy][x0 + (i * 6 + gx) * scale + dx] = 1
    rows = []
    for line in dots:
        data = bytearray(width // 8)
        for x, bit in enumerate(line):
            if bit:
                data[x // 8] |= 0x80 >> (x % 8)  # leftmost dot in the high bit
        rows.append(bytes(data))
    return rows


# Register key codes (high byte: kind; low byte: number).
KEY_DEPT, KEY_DIGIT, KEY_FUNCTION = 0x02, 0x03, 0x04
FUNCTIONS = {"CLEAR": 1, "X": 2, "PLU": 3, "VOID": 4, "REFUND": 5, "DISCOUNT": 6, "NOSALE": 7, "CLERK": 8,
             "SUBTOTAL": 9, "CASH": 10, "CARD": 11, "RECEIPT": 12, "00": 13, ".": 14}


def keyboard_rows():
    """8 x 8 keys, row by row: departments 1-32 on the left, keypad and functions on the right."""
    right = [
        ["CLEAR", "X", "PLU", "VOID"],
        ["REFUND", "DISCOUNT", "NOSALE", "CLERK"],
        ["7", "8", "9", "RECEIPT"],
        ["4", "5", "6", "SUBTOTAL"],
        ["1", "2", "3", "CARD"],
        ["0", "00", ".", "CASH"],
        ["CASH", "CASH", "CASH", "CASH"],
        ["CASH", "CASH", "CASH", "CASH"],
    ]
    rows = []
    for r in range(8):
        for col in range(8):
            if col < 4:
                code, param = (KEY_DEPT << 8) | (r * 4 + col + 1), 0
            else:
                key = right[r][col - 4]
                if key.isdigit() and len(key) == 1:
                    code, param = (KEY_DIGIT << 8) | int(key), 0
                else:
                    code, param = (KEY_FUNCTION << 8) | FUNCTIONS[key], 0
            rows.append({KEY_CODE.no: code.to_bytes(2, "big"), KEY_PARAM.no: param.to_bytes(2, "big")})
    return rows


# ---------------------------------------------------------------------------
# OES content

OES_DEPARTMENTS = ["Starters", "Soups", "Salads", "Pizza", "Pasta", "Burgers", "Grill", "Fish", "Vegetarian",
                   "Side Dishes", "Desserts", "Ice Cream", "Soft Drinks", "Hot Drinks", "Beer", "Wine", "Spirits",
                   "Cocktails", "Kids Menu", "Specials"]
OES_DEPT_GROUP = [1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3, 3, 2, 2, 4, 4, 4, 4, 5, 6]
OES_DEPT_PRINTER = [1, 1, 1, 1, 1, 1, 2, 2, 1, 1, 3, 3, 4, 4, 4, 4, 4, 4, 1, 1]
OES_MENU = {
    1: ["Garlic Bread", "Bruschetta", "Calamari", "Chicken Wings", "Nachos", "Spring Rolls", "Prawn Cocktail",
        "Mozzarella Sticks", "Onion Rings", "Antipasti",
        "Stuffed Mushrooms", "Carpaccio", "Garlic Prawns"],
    2: ["Tomato Soup", "Onion Soup", "Chicken Soup", "Lentil Soup", "Minestrone", "Goulash Soup"],
    3: ["Caesar Salad", "Greek Salad", "Garden Salad", "Tuna Salad", "Caprese", "Chicken Salad", "Nicoise Salad"],
    4: ["Margherita", "Salami Pizza", "Funghi", "Hawaii", "Quattro Formaggi", "Diavola", "Capricciosa",
        "Vegetariana", "Tonno", "Calzone"],
    5: ["Spaghetti Bolo", "Carbonara", "Penne Arrabiata", "Lasagne", "Tagliatelle", "Gnocchi", "Ravioli",
        "Pesto Pasta", "Seafood Pasta", "Tortellini"],
    6: ["Cheeseburger", "Hamburger", "Chicken Burger", "Veggie Burger", "Bacon Burger", "Double Burger",
        "BBQ Burger"],
    7: ["Rump Steak", "Sirloin Steak", "Spare Ribs", "Lamb Chops", "Mixed Grill", "Chicken Skewer", "Pork Chop",
        "Sausages", "T-Bone Steak", "Chicken Half", "Pork Belly"],
    8: ["Fish and Chips", "Salmon Fillet", "Grilled Trout", "Scampi", "Sea Bass", "Fish Platter"],
    9: ["Veggie Curry", "Falafel Plate", "Stuffed Peppers", "Risotto", "Tofu Stir Fry", "Veggie Lasagne"],
    10: ["French Fries", "Sweet Potato Fries", "Rice", "Mashed Potatoes", "Side Salad", "Vegetables",
         "Garlic Butter", "Extra Sauce"],
    11: ["Tiramisu", "Cheesecake", "Apple Pie", "Chocolate Cake", "Panna Cotta", "Creme Brulee", "Fruit Salad",
         "Brownie", "Waffles", "Pancakes"],
    12: ["Vanilla Scoop", "Chocolate Scoop", "Strawberry Scoop", "Sundae", "Banana Split", "Affogato"],
    13: ["Cola", "Cola Zero", "Lemonade", "Orange Juice", "Apple Juice", "Still Water", "Sparkling Water",
         "Iced Tea", "Ginger Ale", "Tonic Water"],
    14: ["Espresso", "Double Espresso", "Cappuccino", "Latte", "Americano", "Tea", "Hot Chocolate", "Mint Tea"],
    15: ["Draught Lager", "Pils", "Wheat Beer", "Dark Beer", "Pale Ale", "Cider", "Alcohol Free Beer"],
    16: ["House Red", "House White", "House Rose", "Prosecco", "Merlot", "Chardonnay", "Champagne"],
    17: ["Vodka", "Gin", "Whisky", "Rum", "Brandy", "Grappa", "Liqueur"],
    18: ["Mojito", "Margarita", "Gin Tonic", "Aperol Spritz", "Pina Colada", "Cuba Libre", "Caipirinha",
         "Long Island", "Daiquiri", "Virgin Mojito"],
    19: ["Kids Pizza", "Kids Burger", "Chicken Nuggets", "Kids Pasta", "Fish Fingers", "Kids Ice Cream"],
    20: ["Dish of the Day", "Soup of the Day", "Chef Special", "Lunch Menu", "Sunday Roast"],
}
OES_BASE_PRICE = [590, 490, 790, 890, 990, 1090, 1890, 1590, 1090, 390, 590, 390, 290, 250, 390, 490, 490, 890,
                  690, 1290]
OES_SIZES = {
    2: [("Cup", 0.7), ("Bowl", 1.0)],
    3: [("Small", 0.7), ("", 1.0)],
    4: [("", 1.0), ("Large", 1.35)],
    5: [("Small", 0.7), ("", 1.0)],
    10: [("Small", 0.7), ("", 1.0)],
    13: [("0.3L", 1.0), ("0.5L", 1.4)],
    14: [("", 1.0), ("Large", 1.3)],
    15: [("0.3L", 1.0), ("0.5L", 1.45)],
    16: [("Glass", 1.0), ("Bottle", 4.2)],
    17: [("2cl", 1.0), ("4cl", 1.8)],
}
OES_MENU_ITEMS = 200
OES_TABLES = 30
OES_SERVERS = 15
OES_GROUPS = ["Food", "Drinks", "Desserts", "Alcohol", "Kids", "Specials"]


def oes_content(model):
    rng = model.rng
    depts = [{O_NAME.no: n, O_GROUP_LINK.no: OES_DEPT_GROUP[i], O_PRINTER.no: OES_DEPT_PRINTER[i],
              O_COLOUR.no: (i % 15) + 1} for i, n in enumerate(OES_DEPARTMENTS)]
    items = []
    for d in range(1, len(OES_DEPARTMENTS) + 1):
        for dish in OES_MENU[d]:
            for suffix, factor in OES_SIZES.get(d, [("", 1.0)]):
                name = f"{dish} {suffix}".strip()
                if len(name) > 16:
                    continue
                base = OES_BASE_PRICE[d - 1] + 50 * rng.randrange(0, 7)
                items.append({O_NAME.no: name, O_PRICE.no: nice_price(base * factor), O_TAX_STATUS.no: 1,
                              O_DEPT_LINK.no: d, O_PRINTER.no: OES_DEPT_PRINTER[d - 1],
                              O_COURSE.no: 1 if d in (1, 2, 3) else 3 if d in (11, 12) else 0 if d >= 13 else 2,
                              O_SOLD_OUT.no: 0, O_REG_PLU.no: 0})
    if len(items) < OES_MENU_ITEMS:
        raise SystemExit(f"only {len(items)} OES menu items")
    items = items[:OES_MENU_ITEMS]
    for i, item in enumerate(items):
        item[O_REG_PLU.no] = i + 1
    rows = {1: depts, 2: items}
    rows[15] = [{O_NAME.no: n} for n in named(OES_GROUPS, "Group {}", 10)]
    rows[20] = [{O_NAME.no: n, O_SECRET.no: 0, O_MANAGER.no: int(i == 0)}
                for i, n in enumerate(named(["Manager"], "Server {:02d}", OES_SERVERS))]
    rows[36] = [{O_STAMP.no: MENU_STAMP_DEFAULT, O_VERSION.no: 1}]
    rows[39] = [{O_DECIMALS.no: 2, O_TAX_SYSTEM.no: 0, O_SIGN_OFF.no: 60, O_BEEP.no: 1, O_CURRENCY.no: "EUR"}]
    tables = []
    for t in range(1, OES_TABLES + 1):
        area = 0 if t <= 20 else 1 if t <= 26 else 2
        label = f"Table {t}" if area == 0 else f"Terr. {t - 20}" if area == 1 else f"Bar {t - 26}"
        tables.append({O_TABLE.no: label, O_SEATS.no: 2 if area == 2 else 4 if t % 3 else 6, O_AREA.no: area})
    rows[40] = tables
    screen = []
    functions = ["Order", "Send", "Bill", "Split Bill", "Move Table", "Cancel", "Guests", "Message"]
    for b in range(48):
        if b < len(OES_DEPARTMENTS):
            code, caption, colour = 0x0100 | (b + 1), OES_DEPARTMENTS[b], (b % 15) + 1
        elif b >= 40:
            code, caption, colour = 0x0400 | (b - 39), functions[b - 40], 0
        else:
            code, caption, colour = 0, "", 0
        screen.append({O_KEY_CODE.no: code.to_bytes(2, "big"), O_KEY_PARAM.no: bytes(2),
                       O_KEY_COLOUR.no: bytes([colour]), O_KEY_CAPTION.no: caption})
    rows[80] = screen
    return rows


# ---------------------------------------------------------------------------
# The layout tables


def register_files():
    tax_items = []
    for n in range(1, 53):
        f = REGISTER_FIELDS[100 + n]
        kind = next(k for (k, r), v in TAX.items() if v is f)
        if kind in ("type",):
            tax_items.append(number(f, 4, 8, TAX_TYPE_VALUES))
        elif kind == "fraction":
            tax_items.append(number(f, 4, 8, FRACTION_VALUES))
        elif kind in ("rate", "minimum") or kind.startswith("param"):
            tax_items.append(number(f, 4, 8))
        elif kind in ("taxontax", "print"):
            tax_items.append(yes_no(f))
        elif kind == "name":
            tax_items.append(text(f, 12))
        elif kind == "symbol":
            tax_items.append(text(f, 1))
        else:
            tax_items.append(text(f, 32))
    day = lambda f: number(f, 4, 8, readonly=True)  # noqa: E731
    return [
        PgmFile(1, "Departments", "Departments", DEPARTMENTS, [
            text(NAME, NAME_BYTES), number(PRICE, 4, 6), number(TAX_STATUS, 1, 2, TAX_STATUS_VALUES),
            number(DIGIT_LIMIT, 1, 1, DIGIT_LIMIT_VALUES), yes_no(SINGLE_SALE), yes_no(MINUS),
            number(GROUP_LINK, 1, 2), number(SUBSECTION_LINK, 1, 2), yes_no(KITCHEN_PRINT),
            number(PRICE_MODE, 1, 1, (0, 1, 2)), day(CHANGE_DAY), number(AGE_CHECK, 1, 2, (0, 16, 18, 21)),
            yes_no(DISCOUNT_OK), day(PRICE_DAY), yes_no(HASH_ITEM), yes_no(SCALE_ITEM), yes_no(PRINT_RECEIPT),
            number(MAX_AMOUNT, 4, 7)], lambda m: m.content[1]),
        PgmFile(2, "PLUs", "PLU", PLUS, [
            text(NAME, NAME_BYTES), number(PRICE, 4, 6), number(TAX_STATUS, 1, 2, TAX_STATUS_VALUES), yes_no(OPEN_PLU),
            number(DIGIT_LIMIT, 1, 1, DIGIT_LIMIT_VALUES), yes_no(SINGLE_SALE), yes_no(MINUS), yes_no(ZERO_PRICE),
            number(DEPT_LINK, 1, 2), number(GROUP_LINK, 1, 2), day(CHANGE_DAY), number(SUBSECTION_LINK, 1, 2),
            barcode(BARCODE, 7), day(PRICE_DAY), yes_no(KITCHEN_PRINT), yes_no(SCALE_ITEM)],
            lambda m: m.content[2], width=5),
        PgmFile(3, "PLU settings", "PLU settings", 1, [
            number(MAX_PRICE_DIGITS, 1, 1, (4, 5, 6, 7, 8)), yes_no(PRICE_CHANGE_OK), yes_no(OPEN_PRICE_MUST),
            yes_no(PRINT_PLU_NO), yes_no(DEPT_LINK_MUST)], lambda m: m.content[3], fixed=True),
        PgmFile(4, "Scanning PLUs", "Scanning PLU", SCANNING, [
            barcode(BARCODE, 7), text(NAME, NAME_BYTES), number(PRICE, 4, 6), number(DEPT_LINK, 1, 2),
            number(TAX_STATUS, 1, 2, TAX_STATUS_VALUES), number(LINKED_PLU, 2, 4)], lambda m: m.content[4]),
        PgmFile(11, "Register identity", "Register", 1, [
            number(REGISTER_NO, 1, 2), number(STORE_NO, 2, 4), number(RECEIPT_NO, 4, 8, readonly=True),
            number(Z_COUNTER, 2, 4, readonly=True), number(MACHINE_NO, 4, 8)], lambda m: m.content[11],
            fixed=True),
        PgmFile(12, "Tax table", "Tax table", 1, tax_items, lambda m: m.content[12], fixed=True),
        PgmFile(14, "PLU stock", "Stock", PLUS, [
            number(STOCK, 4, 8), number(REORDER, 4, 8), yes_no(STOCK_CONTROL)], lambda m: m.content[14], width=5),
        PgmFile(15, "Groups", "Groups", GROUPS, [text(NAME, NAME_BYTES), yes_no(REPORT_PRINT)], lambda m: m.content[15]),
        PgmFile(17, "Sub-sections", "Sub-sections", SUBSECTIONS, [text(NAME, NAME_BYTES), yes_no(REPORT_PRINT)],
                lambda m: m.content[17]),
        PgmFile(20, "Clerks", "Clerks", CLERKS, [
            text(NAME, 12), number(SECRET_CODE, 2, 4), number(DRAWER_NO, 1, 1, (1, 2)), yes_no(TRAINING),
            yes_no(MANAGER)], lambda m: m.content[20]),
        PgmFile(21, "Receipt messages", "Receipt messages", MESSAGES, [
            text(MESSAGE, 32), yes_no(DOUBLE_WIDTH), yes_no(CENTRED), number(POSITION, 1, 1, (0, 1))],
            lambda m: m.content[21]),
        PgmFile(22, "Journal settings", "Journal", 1, [
            yes_no(EJ_ON), number(EJ_WARNING, 1, 2, (0, 50, 75, 90)), yes_no(EJ_ON_Z), yes_no(EJ_NOSALE),
            yes_no(EJ_VOIDS), yes_no(EJ_TRAINING), yes_no(EJ_COMPRESSED)], lambda m: m.content[22], fixed=True),
        PgmFile(23, "Report settings", "Reports", REPORTS, [
            text(NAME, NAME_BYTES), yes_no(ON_X), yes_no(ON_Z), yes_no(RESET_Z), yes_no(SKIP_ZERO)],
            lambda m: m.content[23]),
        PgmFile(36, "Menu information", "Menu information", 1, [
            number(MENU_STAMP, 6, 12, readonly=True), number(MENU_VERSION, 2, 4), yes_no(MENU_TO_OES)],
            lambda m: m.content[36], fixed=True, exchange=False, menu_off=True),
        PgmFile(39, "General settings", "General", 1, [
            number(DECIMALS, 1, 1, (0, 1, 2, 3)), number(TAX_SYSTEM, 1, 1, (0, 1, 2, 3)),
            number(DATE_FORMAT, 1, 1, (0, 1, 2)), yes_no(CLOCK_24), number(CASH_ROUNDING, 1, 1, (0, 1, 2)),
            text(CURRENCY, 4), number(DRAWER_ALARM, 1, 2), yes_no(CLERK_MUST), yes_no(RECEIPT_MUST),
            yes_no(PRINT_DATE), yes_no(PRINT_TIME), yes_no(PRINT_CONSEC)], lambda m: m.content[39], fixed=True),
        PgmFile(70, "Header logo", "Header logo", 120, [raw(LOGO_ROW, 45)], lambda m: m.content[70], data=True,
                exchange=False, logo=(360, 120)),
        PgmFile(71, "Footer logo", "Footer logo", 128, [raw(LOGO_ROW, 48)], lambda m: m.content[71], data=True,
                exchange=False, logo=(384, 128)),
        PgmFile(80, "Keyboard layout", "Keyboard", 64, [raw(KEY_CODE, 2), raw(KEY_PARAM, 2)],
                lambda m: m.content[80], data=True),
    ]


def oes_files():
    return [
        PgmFile(1, "Departments", "Departments", len(OES_DEPARTMENTS), [
            text(O_NAME, 16), number(O_GROUP_LINK, 1, 2), number(O_PRINTER, 1, 1, (0, 1, 2, 3, 4)),
            number(O_COLOUR, 1, 2)], lambda m: m.content[1]),
        PgmFile(2, "Menu items", "Menu items", OES_MENU_ITEMS, [
            text(O_NAME, 16), number(O_PRICE, 4, 6), number(O_TAX_STATUS, 1, 2, TAX_STATUS_VALUES),
            number(O_DEPT_LINK, 1, 2), number(O_PRINTER, 1, 1, (0, 1, 2, 3, 4)), number(O_COURSE, 1, 1, (0, 1, 2, 3)),
            yes_no(O_SOLD_OUT), number(O_REG_PLU, 2, 4)], lambda m: m.content[2], width=5),
        PgmFile(15, "Groups", "Groups", 10, [text(O_NAME, 16)], lambda m: m.content[15]),
        PgmFile(20, "Servers", "Servers", OES_SERVERS, [text(O_NAME, 12), number(O_SECRET, 2, 4),
                                                        yes_no(O_MANAGER)], lambda m: m.content[20]),
        PgmFile(36, "Menu information", "Menu information", 1, [
            number(O_STAMP, 6, 12, readonly=True), number(O_VERSION, 2, 4)], lambda m: m.content[36], fixed=True,
            exchange=False, menu_off=True),
        PgmFile(39, "General settings", "General", 1, [
            number(O_DECIMALS, 1, 1, (0, 1, 2, 3)), number(O_TAX_SYSTEM, 1, 1, (0, 1, 2, 3)),
            number(O_SIGN_OFF, 2, 4), yes_no(O_BEEP), text(O_CURRENCY, 4)], lambda m: m.content[39], fixed=True),
        PgmFile(40, "Tables", "Tables", OES_TABLES, [text(O_TABLE, 8), number(O_SEATS, 1, 2),
                                                     number(O_AREA, 1, 1, (0, 1, 2))], lambda m: m.content[40]),
        PgmFile(80, "Screen layout", "Screen", 48, [raw(O_KEY_CODE, 2), raw(O_KEY_PARAM, 2), raw(O_KEY_COLOUR, 1),
                                                    text(O_KEY_CAPTION, 12)], lambda m: m.content[80], data=True),
    ]


REGISTER_FUNCTIONS = {"TOUCHKEY": "OFF", "CRZFILE": "ON", "CUSTOMERSSETUP": "GRAYOUT", "REGCONNECT": "GRAYOUT",
                      "DETAILSETUP": "ON", "BINEDIT": "ON"}
OES_FUNCTIONS = {"TOUCHKEY": "ON", "CRZFILE": "OFF", "CUSTOMERSSETUP": "GRAYOUT", "REGCONNECT": "GRAYOUT",
                 "DETAILSETUP": "ON", "BINEDIT": "OFF"}
# Clerks, journal, receipt messages, reports, general settings.
REGISTER_SWITCHES = (("PC", 20), ("RJ", 22), ("RM", 21), ("RP", 23), ("AS", 39))
# Servers and general settings.
OES_SWITCHES = (("PC", 20), ("AS", 39))


def models():
    out = []
    for indent, codepage, content in (("QV710", "cp1252", EN), ("QV710AR", "cp1256", AR)):
        m = Model("ECR", indent, codepage, register_files(), REGISTER_FIELDS, REGISTER_FUNCTIONS,
                  individual=(1, 2, 4), easy=(1, 2, 15), item_convert=(11,),
                  base_fields=(NAME.no, PRICE.no, BARCODE.no), detail_switches=REGISTER_SWITCHES,
                  shown=REGISTER_SHOWN)
        m.content = register_content(m, content)
        out.append(m)
    m = Model("OES", "OES70", "cp1252", oes_files(), OES_FIELDS, OES_FUNCTIONS, easy=(1, 2),
              base_fields=(O_NAME.no, O_PRICE.no), detail_switches=OES_SWITCHES, shown=OES_SHOWN,
              rng=random.Random(501))
    m.content = oes_content(m)
    out.append(m)
    return out


# ---------------------------------------------------------------------------
# Writers


def fnn_i(item, fixed):
    value = f"{item.form},{1 if fixed else 0},{item.digits}"
    if item.allowed:
        value += "," + "/".join(str(v) for v in item.allowed)
    return value


def joined(numbers):
    return ",".join(str(n) for n in numbers)


def definitions(model):
    files = model.files
    used = sorted({it.field.no for f in files for it in f.items})
    fields = [model.fields[n] for n in used]
    kinds = lambda *k: joined(f.no for f in fields if f.kind in k)  # noqa: E731
    numbers = [f.no for f in files]
    exchange = [f.no for f in files if f.exchange]
    lines = [f"; Definitions of model {model.indent}. Written by tools/genmodels.py from its layout table:",
             "; change the generator and run it again rather than editing this file."]

    def section(name, pairs):
        lines.append(f"[{name}]")
        lines.extend(f"{k}={v}" for k, v in pairs)
        lines.append("")

    section("CF", [("FOLDER_AUTOPGM", "AUTOPGM"), ("BTNSTATE", "ON"), ("ALLDATA", "ON")])
    section("SDCARD", [("FOLDER_AUTOPGM", "QV700\\AUTOPGM"), ("AUTOPGM_0092P", f"{model.indent}_0092P.crp")])
    section("CRP_FILES", [("FILES", joined(numbers)), ("INDIVIDUAL", joined(model.individual)),
                          ("BTNSTATE", "ON"), ("INIPATH", "")])
    section("MODELFUNCTION", list(model.functions.items()))
    section("PGMFILES", [(f"{f.no:03d}", f'"{f.name}"') for f in files])
    section("PGMFILES_EZ", [("FILES", joined(model.easy))])
    section("PGMICONTITLE", [(f"{f.no:03d}", f'"{f.title}"') for f in files])
    section("QV700DT_POPUPMENU", [("MENUOFFFILES", joined(f.no for f in files if f.menu_off))])
    section("DETAIL_SWITCHES", [(sw, no) for sw, no in model.detail_switches])
    section("QV700DT_SRFILE", [("SENDFILES", joined(numbers)), ("RECVFILES", joined(numbers))])
    section("FILE_INF", [("DATAFILES", joined(f.no for f in files if f.data)), ("PGMICONS", joined(numbers)),
                         ("SPECIALFILES", ""), ("BMP", ""), ("LOGO", joined(f.no for f in files if f.logo)),
                         ("SOUND", "")])
    shown = model.shown
    in_use = lambda table: sorted((f for f in table if f.no in used), key=lambda f: f.no)  # noqa: E731
    section("FIELD_INF", [("QTYFIELDS", kinds("qty")), ("CHARFIELDS", kinds("char")),
                          ("PRICEFIELDS", kinds("price")), ("PLUCODEFIELDS", kinds("barcode")),
                          ("BITFIELDS", ""), ("BARCODEFIELDS", kinds("barcode")),
                          ("RATEFIELDS", joined(f.no for f in in_use(shown["rates"]))),
                          ("SECRETFIELDS", joined(f.no for f in in_use(shown["secrets"]))),
                          ("DAYFIELDS", joined(f.no for f in in_use(shown["days"]))),
                          ("STAMPFIELDS", joined(f.no for f in in_use(shown["stamps"])))])
    section("FIELD_TITLES", [(f"{f.no:03d}", f'"{f.title}"') for f in fields])
    section("FIELD_DECIMALS", [(f"{f.no:03d}", shown["rates"][f]) for f in in_use(shown["rates"])])
    section("VALUE_NAMES", [(f"{f.no:03d}", '"' + "|".join(f"{v}:{n}" for v, n in shown["names"][f]) + '"')
                            for f in in_use(shown["names"])])
    section("FIELD_LINKS", [(f"{f.no:03d}", f"{shown['links'][f][0]},{shown['links'][f][1]}")
                            for f in in_use(shown["links"])])
    section("FILE_CONVERT", [("FILES", joined(f.no for f in files if not f.data)),
                             ("ITEMCONVFILES", joined(model.item_convert))])
    section("FILE_EXPORT", [("FILES", joined(exchange)), ("INIPATH", "")])
    section("FILE_IMPORT", [("FILES", joined(exchange)), ("BASEFIELDS", joined(model.base_fields)),
                            ("INIPATH", "")])
    # Width, height, a reserved 0, the number of titles, the titles.
    section("G_LOGO", [(f"FILE{f.no:04d}", f"{f.logo[0]},{f.logo[1]},0,1,{f.title}") for f in files if f.logo])
    for f in files:
        pairs = [("ALL_FIELD_NUM", len(f.items)), ("PGM_FIELD_NUM", len(f.items))]
        for nn, it in enumerate(f.items, start=1):
            pairs += [(f"F{nn:02d}N", f"{it.field.no},P"), (f"F{nn:02d}L", it.length)]
            if it.readonly:
                pairs.append((f"F{nn:02d}E", "OFF"))
            if it.form >= 0 and not f.data:
                pairs.append((f"F{nn:02d}I", fnn_i(it, f.fixed)))
        section(f"FILE{f.no:04d}", pairs)
    text = "\r\n".join(lines[:-1]) + "\r\n"
    return text.encode("ascii")


def field_text(item, value, enc, where):
    width = item.text_width
    kind = item.field.kind
    if kind == "char":
        data = (value or "").encode(enc)
        if len(data) > width or any(ch in data for ch in b'",\r\n'):
            raise SystemExit(f"{where}: text {value!r} does not fit {width} bytes or holds a separator")
        return data.ljust(width, b" ")
    if kind == "barcode":
        value = value or ""
        if not value.isdigit() and value:
            raise SystemExit(f"{where}: bar code {value!r}")
        return (value + "E" * (width - len(value))).encode("ascii")
    if kind == "raw":
        if len(value) != item.length:
            raise SystemExit(f"{where}: {len(value)} bytes for a field of {item.length}")
        return value.hex().upper().encode("ascii")
    digits = str(value if value is not None else 0)
    if not digits.isdigit() or len(digits.lstrip("0")) > item.digits:
        raise SystemExit(f"{where}: {value!r} does not fit {item.digits} digits")
    if item.allowed and int(digits) not in item.allowed:
        raise SystemExit(f"{where}: {value!r} is not one of {item.allowed}")
    return digits.rjust(width, "0").encode("ascii")


def program_text(model, f):
    enc = model.codepage
    rows = f.rows(model)
    if len(rows) != f.records:
        raise SystemExit(f"{model.indent} file {f.no}: {len(rows)} records for {f.records}")
    out = [f'"C","n:P0{f.no:03d}:"'.encode(), f'"H","{model.indent}"'.encode(),
           f'"F","FILE{f.no:03d}P.TXT","{f.records}","{f.width}"'.encode()]
    for r, row in enumerate(rows, start=1):
        line = f"{r:0{f.width}d}".encode()
        for it in f.items:
            where = f"{model.indent} file {f.no} record {r} field {it.field.no}"
            line += b',"' + field_text(it, row.get(it.field.no), enc, where) + b'"'
        out.append(line)
    return b"\r\n".join(out) + b"\r\n"


def hardware(model, f):
    width, height = f.logo
    lines = [f"; Print head of model {model.indent} for logo file {f.no} ({f.title}).",
             "[HARDWARE]", f"MODEL={model.indent}", f"FILE={f.no}", f"WIDTH={width}", f"HEIGHT={height}",
             f"BYTES_PER_ROW={width // 8}", "BITS_PER_DOT=1", "DOT_ORDER=MSB_LEFT", "ROW_ORDER=TOP_FIRST",
             "SET_BIT=PRINTED", "DOTS_PER_MM=8", "THRESHOLD=128"]
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


def package(model):
    """Every file of a model package: relative path -> bytes."""
    files = {model.folder / f"{model.indent}.INI": definitions(model)}
    for f in model.files:
        files[model.folder / "DEFAULT" / f"FILE{f.no:03d}P.TXT"] = program_text(model, f)
        if f.logo:
            files[model.folder / f"{model.indent}_{f.no}.HAD"] = hardware(model, f)
    return files


def generated_here(path):
    """Files of a package folder that this tool owns (so stale ones can go)."""
    name = path.name.upper()
    return (path.parent.name == "DEFAULT" and name.startswith("FILE") and name.endswith("P.TXT")) or \
        name.endswith(".HAD")


def write_atomic(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    fd, tmp = tempfile.mkstemp(dir=path.parent, prefix=".genmodels-")
    try:
        with os.fdopen(fd, "wb") as out:
            out.write(data)
        # mkstemp makes the file private; shipped files are readable by all.
        umask = os.umask(0)
        os.umask(umask)
        os.chmod(tmp, 0o666 & ~umask)
        os.replace(tmp, path)
    except BaseException:
        os.unlink(tmp)
        raise


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare only; status 1 on any difference")
    parser.add_argument("--root", type=Path, default=Path(__file__).resolve().parent.parent,
                        help="repository root (default: the folder above tools/)")
    args = parser.parse_args()
    base = args.root / "resources" / "models"
    wanted = {}
    for model in models():
        wanted.update(package(model))
    differ = []
    for rel, data in sorted(wanted.items()):
        path = base / rel
        if not path.is_file() or path.read_bytes() != data:
            differ.append(rel)
            if not args.check:
                write_atomic(path, data)
    stale = []
    for model in models():
        folder = base / model.folder
        if folder.is_dir():
            for path in sorted(folder.rglob("*")):
                rel = path.relative_to(base)
                if path.is_file() and generated_here(path) and rel not in wanted:
                    stale.append(rel)
                    if not args.check:
                        path.unlink()
    for rel in differ:
        print(f"{'differs' if args.check else 'written'}: {rel}")
    for rel in stale:
        print(f"{'not generated' if args.check else 'removed'}: {rel}")
    return 1 if args.check and (differ or stale) else 0


if __name__ == "__main__":
    sys.exit(main())
