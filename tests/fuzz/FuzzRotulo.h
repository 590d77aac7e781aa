#pragma once

// Input of fuzz_rotulo, a label format and its label rows, one value after another (FuzzInput):
//   header: text printer, opt FORM_NROITEMS, opt FORM_ENTRELINEA, font, opt FORM_FSIZE,
//           opt paper width and opt height in hundredths of an inch;
//   u8 data elements, each: u8 name (index below, or a text), flag DAFO_IMPRIME, opt POSX,
//           opt POSY, opt INI, opt LONG, flag REPITE, flag LIQUIDA, font, opt FSIZE;
//   u8 fixed elements, each: u8 type (T L C G '' X), opt POSX, opt POSY, opt X, opt Y, text,
//           font, opt FSIZE, flag LIQUIDA, and for a G a picture;
//   u8 label rows, each: text NIT, NOMBRE, IDHIS, opt CODEXA, text NOMEXA, OBS, opt Julian day,
//           text RECIBIO; then texts TEXTO FIJO, FECHA REGISTRO, HORA REGISTRO, and a logo picture.
// u8 = one byte, opt = a flag byte and, when odd, an int32; text = a length byte and UTF-8 bytes;
// flag = u8 index into S N '' s SS; font = u8 index into '' Arial, Liberation Sans, No Existe,
// Code 39, ' ', or a text; picture = u8 mode (none, bitmap, cut, overwritten, raw bytes).
//
// The names a data element may print, then a few it may not; a byte past them reads a text.
inline constexpr const char* fuzzDatos[] = {
    "NIT",           "NOMBRE",        "HISTORIA", "FECHA",      "FECHA LETRAS",     "CODIGO EXAMEN",
    "NOMBRE EXAMEN", "OBSERVACION",   "BARRAS",   "TEXTO FIJO", "USUARIO REGISTRO", "FECHA REGISTRO",
    "HORA REGISTRO", "LOGO COMPANIA", "",         "nit"};
