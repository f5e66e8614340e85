/*
 * Fixed GUID keys of records in the server's built-in demo data, named so the tests can refer to
 * them instead of repeating the strings. The trailing comments on the unit keys give each unit's
 * code and, where noted, its company or that it is cancelled.
 */
#pragma once

// Keys of the built-in demo data that the tests name.

namespace demo {
// Same key as the Id in server_test's kSistema target and the IdSistema that ApiProbe::login
// sends.
inline constexpr char kKova[] = "72B09795-1892-124E-A6A8-4BC1CD537159";
inline constexpr char kUpdate[] = "77F95A53-4FC0-A046-A6A4-AC191D7EEBE1";
inline constexpr char kEmpresa25[] = "7F2026A1-6C83-954C-D708-AD78CEBB7E34";
inline constexpr char kEmpresa31[] = "F3E4C5CB-7FA3-FAE3-4DCC-7AA1696C01E9";
inline constexpr char kAna[] = "F74B2C60-BD2D-ADDC-E1E4-8ACE70BD1F0F";
inline constexpr char kBeto[] = "90E7A93C-E2BB-6317-2BC1-1DF34DC7173C";
inline constexpr char kCaio[] = "D4EAB48D-F8E5-3540-6793-E00A3B90F4F3";
inline constexpr char kDora[] = "B96BC2D3-9AEF-D25A-44C4-BB300383F0A1";
inline constexpr char kEdu[] = "59C66200-93D3-111B-26C8-DF501D9A1651";
// Units of different companies may share a code (00001 here and for Londrina), so tests name units
// by key, not by code.
inline constexpr char kUnidadeSaoPaulo[] = "2E9B0156-4699-C250-23A3-464E495E546D";   // 00001, company 25
inline constexpr char kUnidadeCampinas[] = "6F12DE1C-8B9B-F433-382C-D84D6340CE1C";   // 00002
inline constexpr char kUnidadeBH[] = "071C8146-A68A-5BD1-7CE1-1D7C96D18C90";         // 00003
inline constexpr char kUnidadeGoiania[] = "3C6F07F8-89AD-6C41-684E-4C7920EBA198";    // 00006, cancelled
inline constexpr char kUnidadeLondrina[] = "414321F0-07D4-458A-65B6-DF2DA8F02930";   // 00001, company 31
} // namespace demo
