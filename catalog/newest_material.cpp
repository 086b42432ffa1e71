/*
 * Runs the newest-material statement on the caller's query and reports whether it returned a row.
 */
#include "catalog/newest_material.h"

#include "catalog/query.h"

namespace tav {

bool OpenNewestMaterial(TQuery &query)
{
    if (query.Active())
        query.Close();
    query.SetSql(QString::fromLatin1(kNewestMaterialSql));
    query.Open();
    return query.RecordCount() > 0;
}

}  // namespace tav
