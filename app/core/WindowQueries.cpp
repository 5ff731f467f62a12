/*
 * Closes the rows of each owned query; the queries stay owned.
 */
#include "app/core/WindowQueries.h"

#include "platform/db/DataSet.h"

void WindowQueries::CloseAll() {
  for (const std::unique_ptr<WindowQuery>& query : queries_) query->Rows().Close();
}
