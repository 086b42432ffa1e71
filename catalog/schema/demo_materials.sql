-- A few catalogue rows for the demo program folder: one merchant, two
-- material types, two master types with a material sub type each, and five
-- materials. Their pictures are laid out separately. Running the script again
-- adds nothing.

INSERT OR IGNORE INTO TableSales (SalesID, SalesName) VALUES
    (1, '演示建材商行');

INSERT OR IGNORE INTO TableMatType (MatTypeID, MatTypeName, FanSheXiShu) VALUES
    (1, '瓷砖', '20'),
    (2, '木地板', '8');

INSERT OR IGNORE INTO TablePartsMasterType (PMTypeID, PMTypeName, PMTypeMemo) VALUES
    (1, '地面材料', '1'),
    (2, '墙面材料', '2');

INSERT OR IGNORE INTO TablePartsSubType (PSTypeID, PSTypeName, PSTypeMemo, PMTypeID, ParentID, PartsSubType) VALUES
    (1, '地砖', NULL, 1, -1, 2),
    (2, '木地板', NULL, 1, -1, 2),
    (3, '墙砖', NULL, 2, -1, 2);

INSERT OR IGNORE INTO TableParts (PartsID, PartsNumber, PartsName, PartsSpecs, PartsPrice, PSTypeID, SalesID, MatTypeID, CUintID, CompID, StyleID) VALUES
    (1, '1-1001-1', '米黄抛光砖', '800*800', 128.00, 1, 1, 1, 4, 0, 1),
    (2, '2-1002-1', '灰色仿古砖', '600*600', 96.50, 1, 1, 1, 4, 0, 1),
    (3, '3-1003-1', '橡木地板', '910*125', 238.00, 2, 1, 2, 4, 0, 1),
    (4, '4-1004-1', '白色釉面墙砖', '300*600', 65.00, 3, 1, 1, 4, 0, 1),
    (5, '5-1005-1', '蓝色马赛克', '300*300', 88.00, 3, 1, 1, 4, 0, 1);
