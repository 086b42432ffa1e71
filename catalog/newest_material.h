#pragma once
// The newest material of the catalogue: the product with the largest
// PartsID whose sub type is a decoration material (PartsSubType 2), with its
// merchant's name. Both main windows show it at start.
#include <QString>

namespace tav {

class TQuery;

inline constexpr char kNewestMaterialSql[] =
    "select P.*,S.SalesName from TableParts P,TableSales S where S.SalesID=P.SalesID and "
    "P.PSTypeID in (select PSTypeID from TablePartsSubType where PartsSubType=2) "
    "order by PartsID DESC limit 1";

// Opens the statement on query (closing it first). Returns whether a material
// was found; its row is then current, to be read by name before the caller
// closes the query.
bool OpenNewestMaterial(TQuery &query);

}  // namespace tav
