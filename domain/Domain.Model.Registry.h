#pragma once

// Makes every entity class, enumeration name and database code of the domain known to
// the entity layer. Called once at start-up; calling it again changes nothing.
void RegisterDomainModel();
