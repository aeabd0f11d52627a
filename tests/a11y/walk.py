#!/usr/bin/python3
"""Walks MQ724 as a screen reader does, through the AT-SPI bus.

The supplier window, the query dialog and the consignment window: every button
and text box must be found by its name (none unnamed, no two boxes of a window
alike), commands are pressed through their accessible action, grid cells are
read through the table interface, and an empty grid is walked like a full one.
The program is ended through its own exit question at the end.

    walk.py --pid PID --db SUITE.DB
"""

import argparse
import re
import sqlite3
import sys
import time

import pyatspi
from gi.repository import GLib

WAIT_SECONDS = 60

BOX_ROLES = (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT)

failures = []
announced = []  # what gained the focus, as the program announced it


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


def give_up(what):
    print("FAIL " + what, flush=True)
    sys.exit(1)


def on_focus(event):
    if event.detail1:
        announced.append(event.source)


def pump_events():
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(what, find):
    """What find() returns once it is something; ends the walk when it never is."""
    deadline = time.monotonic() + WAIT_SECONDS
    while True:
        pump_events()
        found = find()
        if found:
            return found
        if time.monotonic() > deadline:
            give_up(what)
        time.sleep(0.1)


def fresh(acc):
    acc.clearCache()
    return acc


def children(acc):
    for i in range(fresh(acc).childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            yield child


def walk(acc):
    """The accessible and everything below it; a table's cells are read
    through its table interface instead."""
    yield acc
    if acc.getRole() == pyatspi.ROLE_TABLE:
        return
    for child in children(acc):
        yield from walk(child)


def showing(acc):
    return fresh(acc).getState().contains(pyatspi.STATE_SHOWING)


def role_name(acc):
    return acc.getRoleName()


def is_caption(name, caption):
    """A control's name is its caption read without the access key's "&"
    ("&Q查詢" reads "Q查詢"). Which letter is the key is the keyboard's
    business: a caption reads as itself with any key before it ("H列印貨運標籤",
    "Q 查詢") or after it ("列印(H)"), or with none."""
    text = re.sub(r"^&[A-Z0-9] ?|\(&[A-Z0-9]\)$", "", caption)
    return bool(re.fullmatch(r"(?:[A-Z0-9] ?)?" + re.escape(text) + r"(?:\([A-Z0-9]\))?", name))


def find_named(window, roles, caption):
    """A button by its caption, a box by its name exactly."""
    for acc in walk(window):
        if acc.getRole() in roles and (acc.name == caption if roles == BOX_ROLES else is_caption(acc.name, caption)):
            return acc
    return None


def top_window(app, name, roles=(pyatspi.ROLE_FRAME, pyatspi.ROLE_DIALOG, pyatspi.ROLE_WINDOW)):
    for window in children(app):
        if window.getRole() in roles and window.name == name and showing(window):
            return window
    return None


def press(acc, what):
    action = acc.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if not check("Press" in names, f"{what}: offers the action Press (has {names})"):
        give_up(f"{what} cannot be pressed")
    action.doAction(names.index("Press"))


def set_text(box, text):
    box.queryEditableText().setTextContents(text)


def check_controls(window, title, buttons, boxes):
    """Every button and box named, the expected ones found by name, no two
    boxes alike."""
    found_buttons = [a for a in walk(window) if a.getRole() == pyatspi.ROLE_PUSH_BUTTON]
    found_boxes = [a for a in walk(window) if a.getRole() in BOX_ROLES]
    unnamed = [f"{role_name(a)} at {a.getIndexInParent()} of {a.parent.name!r}"
               for a in found_buttons + found_boxes if not a.name]
    check(not unnamed, f"{title}: every button and box has a name (unnamed: {unnamed})")
    box_names = [a.name for a in found_boxes]
    doubles = sorted({n for n in box_names if box_names.count(n) > 1})
    check(not doubles, f"{title}: no two boxes share a name (shared: {doubles})")
    for caption in buttons:
        check(any(is_caption(a.name, caption) for a in found_buttons), f"{title}: button {caption!r} found by name")
    for caption in boxes:
        check(any(a.name == caption for a in found_boxes), f"{title}: box {caption!r} found by name")
    print(f"     {title}: {len(found_buttons)} buttons, {len(found_boxes)} boxes", flush=True)


def find_table(window, name):
    for acc in walk(window):
        if acc.getRole() == pyatspi.ROLE_TABLE and acc.name == name:
            return acc
    return None


def walk_table(table, title, titles):
    """Everything a reader asks of a grid: its size, its children (title cells
    included), each column's header and description, and what it asks of the
    first row's cell before it knows there is none: extents, selection and
    the row's header."""
    t = fresh(table).queryTable()
    rows, cols = t.nRows, t.nColumns
    names = [c.name for c in children(table)]
    headers = []
    for col in range(cols):
        header = t.getColumnHeader(col)
        headers.append(header.name if header is not None else None)
        t.getColumnDescription(col)
    for row in range(rows):
        t.getRowDescription(row)
    t.nSelectedRows
    t.getSelectedRows()
    t.getRowColumnExtentsAtIndex(0)
    t.isSelected(0, 0)
    t.getRowExtentAt(0, 0)
    t.getColumnExtentAt(0, 0)
    t.getRowHeader(0)
    for caption in titles:
        check(caption in names, f"{title}: column title {caption!r} read among the grid's children")
        check(caption in headers, f"{title}: column title {caption!r} read as a column's header")
    return rows, cols


def wait_rows(table, rows, what):
    return wait_for(what, lambda: fresh(table).queryTable().nRows == rows)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pid", type=int, required=True)
    parser.add_argument("--db", required=True)
    args = parser.parse_args()
    db = sqlite3.connect(args.db)

    desktop = pyatspi.Registry.getDesktop(0)
    app = wait_for("MQ724 on the accessibility bus",
                   lambda: next((a for a in children(desktop) if a.get_process_id() == args.pid), None))
    check(app.name == "MQ724", f"the application reads as MQ724 ({app.name!r})")
    # Listened for once the program is on the bus, so that it hears of the
    # listener and sends what it announces from then on.
    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")

    # ---- the supplier window, before any query: its grid is empty
    main_window = wait_for("the supplier window", lambda: top_window(app, "MQ724 廠商基本資料檔"))
    check_controls(main_window, "supplier window",
                   ["&A新增", "&Q查詢", "&U修正", "&D刪除", "&P列印", "&B瀏覽", "第一筆", "上一筆", "下一筆",
                    "最後一筆", "&Y確認", "&X取消", "匯款資料", "&Z結束", "列印貨運標籤", "&S列印(廠商匯款銀行帳號)",
                    "確定修改"],
                   ["廠商編號:", "廠商名稱:", "廠商簡稱:", "廠商類別:", "廠商類別說明", "區域代碼:", "區域名稱",
                    "付款條件:", "付款條件說明", "付款天數", "付款方式", "稅率:", "聯絡人:", "作業人員:", "修改人員",
                    "建檔時間:", "修改時間:", "備註說明:", "廠商編號(舊)：", "廠商名稱", "廠商編號(新)："])
    tabs = [a.name for a in walk(main_window) if a.getRole() == pyatspi.ROLE_PAGE_TAB]
    check(tabs == ["資料視窗", "瀏覽視窗", "其它作業"], f"supplier window: the pages read by their captions {tabs}")
    panel = next((a for a in walk(main_window) if a.getRole() == pyatspi.ROLE_STATUS_BAR), None)
    check(panel is not None, "supplier window: the message strip reads as a status bar")

    grid = find_table(main_window, "瀏覽視窗")
    if not check(grid is not None, "supplier window: the grid reads as a table named by its page, 瀏覽視窗"):
        give_up("no supplier grid")
    rows, cols = walk_table(grid, "empty supplier grid", ["廠商代號", "廠商名稱", "公司電話"])
    check((rows, cols) == (0, 33), f"empty supplier grid: 0 rows of 33 columns ({rows} x {cols})")

    # ---- the query dialog, opened by pressing 查詢
    press(find_named(main_window, [pyatspi.ROLE_PUSH_BUTTON], "&Q查詢"), "Q查詢")
    query = wait_for("the query dialog after pressing Q查詢", lambda: top_window(app, "查詢條件輸入"))
    check(True, "pressing Q查詢 opens the query dialog 查詢條件輸入")
    check_controls(query, "query dialog", ["&Y查詢", "&X取消"],
                   ["廠商編號", "廠商編號 -至-", "廠商名稱", "廠商簡稱", "廠商類別", "廠商類別 -至-", "廠商類別說明",
                    "廠商類別說明 -至-", "區域代碼", "區域代碼 -至-", "區域名稱", "區域名稱 -至-", "付款條件",
                    "付款條件說明", "付款方式", "付款方式說明", "聯絡人"])
    first = [r[0] for r in db.execute("SELECT SuppNo FROM SUPP ORDER BY SuppNo LIMIT 5")]
    set_text(find_named(query, BOX_ROLES, "廠商編號"), first[0])
    set_text(find_named(query, BOX_ROLES, "廠商編號 -至-"), first[-1])
    press(find_named(query, [pyatspi.ROLE_PUSH_BUTTON], "&Y查詢"), "Y查詢")
    wait_for("the query dialog to close", lambda: top_window(app, "查詢條件輸入") is None)

    wait_rows(grid, len(first), f"the supplier grid to list {len(first)} suppliers")
    t = grid.queryTable()
    name = db.execute("SELECT SuppName FROM SUPP WHERE SuppNo = ?", (first[0],)).fetchone()[0]
    check(t.getAccessibleAt(0, 1).name == first[0], f"supplier grid: cell (1, 廠商代號) reads {first[0]!r}")
    check(t.getAccessibleAt(0, 3).name == name, f"supplier grid: cell (1, 廠商名稱) reads {name!r}")
    check(t.getColumnHeader(1).name == "廠商代號", "supplier grid: column 1's header reads 廠商代號")
    row_header = t.getRowHeader(2)
    check(row_header is not None and row_header.name == "3", "supplier grid: row 3's header reads its number")
    check(fresh(panel).name == f"第1/{len(first)}筆資料",
          f"supplier window: the message strip reads {fresh(panel).name!r}")

    # The cell the program announces as it becomes current is a cell of the
    # row moved to, and that row is the one selected.
    announced.clear()
    press(find_named(main_window, [pyatspi.ROLE_PUSH_BUTTON], "下一筆"), "下一筆")
    cell = wait_for("the grid's current cell to be announced after 下一筆",
                    lambda: next((a for a in announced if a.getRole() == pyatspi.ROLE_TABLE_CELL), None))
    index, cols = cell.getIndexInParent(), t.nColumns
    row, col = index // (cols + 1) - 1, index % (cols + 1) - 1
    check(cell.parent.name == "瀏覽視窗" and row == 1 and 0 <= col < cols,
          f"supplier grid: 下一筆 announces a cell of row 2 (row {row + 1}, column {col})")
    check(cell.name == t.getAccessibleAt(1, col).name and cell.getState().contains(pyatspi.STATE_SELECTED),
          f"supplier grid: the announced cell reads {cell.name!r}, selected")
    check(t.getSelectedRows() == [1], f"supplier grid: row 2 alone is selected ({t.getSelectedRows()})")

    # ---- the consignment window: two suppliers chosen through the table, then 列印貨運標籤
    t.addRowSelection(0)
    t.addRowSelection(1)
    check(fresh(grid).queryTable().nSelectedRows == 2, "supplier grid: two rows selected through the table")
    press(find_named(main_window, [pyatspi.ROLE_PUSH_BUTTON], "列印貨運標籤"), "列印貨運標籤")
    hct = wait_for("the consignment window after 列印貨運標籤", lambda: top_window(app, "托運單作業"))
    check(True, "pressing 列印貨運標籤 opens the consignment window 托運單作業")
    check_controls(hct, "consignment window",
                   ["&Q 查詢", "&R 列印檢查表", "&D作廢", "&P 列印", "&B 補印", "&S 週六配", "&S 設定存檔", "&Z結束"],
                   ["日期:", "日期: -至-", "條碼範圍:", "條碼範圍: -至-", "寄件人1:", "寄件人2:", "客戶代號:",
                    "發行站代碼:", "發行站代碼2"])
    hct_grid = find_table(hct, "標籤作業")
    if not check(hct_grid is not None, "consignment window: the grid reads as a table named 標籤作業"):
        give_up("no consignment grid")
    wait_rows(hct_grid, 2, "the consignment grid to list the two new consignments")
    contact = db.execute("SELECT SuppName || '/' || Contact FROM SUPP WHERE SuppNo = ?", (first[0],)).fetchone()[0]
    h = hct_grid.queryTable()
    check(h.getColumnHeader(3).name == "收件人", "consignment grid: column 3's header reads 收件人")
    check(h.getAccessibleAt(0, 3).name == contact, f"consignment grid: the first 收件人 reads {contact!r}")

    # 週六配 on the first consignment: the cell the reader holds reads the new text.
    send_time = h.getAccessibleAt(0, 8)
    check(h.getColumnHeader(8).name == "送貨時間", "consignment grid: column 8's header reads 送貨時間")
    h.addRowSelection(0)
    press(find_named(hct, [pyatspi.ROLE_PUSH_BUTTON], "&S 週六配"), "S 週六配")
    wait_for("the first consignment's 送貨時間 to read 週六配", lambda: fresh(send_time).name == "週六配")
    check(True, "consignment grid: after S 週六配 the 送貨時間 cell held reads 週六配")

    # An empty consignment list, walked.
    set_text(find_named(hct, BOX_ROLES, "日期:"), "2000/01/01")
    set_text(find_named(hct, BOX_ROLES, "日期: -至-"), "2000/01/02")
    press(find_named(hct, [pyatspi.ROLE_PUSH_BUTTON], "&Q 查詢"), "Q 查詢")
    wait_rows(hct_grid, 0, "the consignment grid to empty")
    rows, cols = walk_table(hct_grid, "empty consignment grid", ["日期", "送貨單號", "收件人"])
    check((rows, cols) == (0, 12), f"empty consignment grid: 0 rows of 12 columns ({rows} x {cols})")
    check(showing(hct), "the consignment window is still there after its empty grid was walked")

    press(find_named(hct, [pyatspi.ROLE_PUSH_BUTTON], "&Z結束"), "Z結束 of the consignment window")
    wait_for("the consignment window to close", lambda: top_window(app, "托運單作業") is None)

    # ---- the exit question, answered through the reader
    press(find_named(main_window, [pyatspi.ROLE_PUSH_BUTTON], "&Z結束"), "Z結束")

    def question():
        for window in children(app):
            if showing(window) and any(a.name == "確定要離開嗎?" for a in walk(window)):
                return window
        return None

    box = wait_for("the exit question after Z結束", question)
    check(True, "pressing Z結束 asks 確定要離開嗎?")
    yes = next((a for a in walk(box) if a.getRole() == pyatspi.ROLE_PUSH_BUTTON
                and fresh(a).getState().contains(pyatspi.STATE_IS_DEFAULT)), None)
    if not check(yes is not None and bool(yes.name), f"the exit question's default button has a name"):
        give_up("no default button in the exit question")
    press(yes, f"the exit question's {yes.name}")

    if failures:
        print(f"{len(failures)} checks failed", flush=True)
        return 1
    print("the reader found everything", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
