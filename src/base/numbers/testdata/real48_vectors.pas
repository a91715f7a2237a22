{ Golden vectors of the 6-byte real (real48_vectors.txt), made with Free Pascal,
  whose real48 type is the same storage form. The build does not need it; run it
  by hand after a change of the rules and commit the output:

    fpc -O2 -FE/tmp real48_vectors.pas && /tmp/real48_vectors > real48_vectors.txt

  Lines (bytes in file order, byte 0 first; doubles as their IEEE bits):
    E <double bits, 16 hex> <6 bytes, 12 hex, or OVERFLOW>   storing a double
    D <6 bytes, 12 hex> <double bits, 16 hex>                reading the bytes
  and '#' comments. Reading uses Free Pascal's own real48 conversion. Storing
  is written out here from the rule (mantissa rounded to 39 fraction bits,
  halves away from zero, then below 2^-128 is zero and above the largest value
  overflows), and every stored result is checked to read back through Free
  Pascal's conversion as the nearest 6-byte value. }
program real48_vectors;
{$mode objfpc}{$Q-}{$R-}

uses sysutils, math;

type
  TReal6 = array[0..5] of byte;

const
  Two39 = QWord(549755813888);
  Two40 = QWord(1099511627776);

var
  Seed: QWord = QWord($9E3779B97F4A7C15);

function NextRandom: QWord;
begin
  Seed := Seed xor (Seed shl 13);
  Seed := Seed xor (Seed shr 7);
  Seed := Seed xor (Seed shl 17);
  Result := Seed;
end;

function DoubleBits(d: double): QWord;
begin
  Move(d, Result, 8);
end;

function BitsToDouble(q: QWord): double;
begin
  Move(q, Result, 8);
end;

function Hex6(const r: TReal6): string;
var
  i: integer;
begin
  Result := '';
  for i := 0 to 5 do
    Result := Result + IntToHex(r[i], 2);
end;

function ReadReal(const r: TReal6): double;
var
  x: real48;
begin
  Move(r, x, 6);
  Result := x;
end;

{ False on overflow. }
function StoreReal(d: double; out r: TReal6): boolean;
var
  m: float;
  e, biased, i: integer;
  q, fraction: QWord;
begin
  FillChar(r, 6, 0);
  Result := true;
  if d = 0 then
    exit;
  Frexp(Abs(d), m, e);                          { |d| = m * 2^e, 0.5 <= m < 1 }
  q := Trunc(m * 1099511627776.0 + 0.5);        { 40 bits, halves up; exact in extended }
  if q = Two40 then
  begin
    q := Two39;
    Inc(e);
  end;
  biased := e + 128;
  if biased <= 0 then
    exit;
  if biased > 255 then
  begin
    Result := false;
    exit;
  end;
  fraction := q - Two39;
  r[0] := biased;
  for i := 1 to 5 do
  begin
    r[i] := fraction and $FF;
    fraction := fraction shr 8;
  end;
  if d < 0 then
    r[5] := r[5] or $80;
end;

procedure CheckNearest(d: double; const r: TReal6);
var
  back, ulp: extended;
begin
  if r[0] = 0 then
    exit;
  back := ReadReal(r);
  ulp := Ldexp(1.0, r[0] - 129 - 39);
  if Abs(extended(d) - back) > ulp / 2 then
  begin
    WriteLn(StdErr, 'not the nearest 6-byte value: ', d);
    Halt(1);
  end;
end;

procedure EmitStore(d: double);
var
  r: TReal6;
begin
  if StoreReal(d, r) then
  begin
    CheckNearest(d, r);
    WriteLn('E ', IntToHex(DoubleBits(d), 16), ' ', Hex6(r));
  end
  else
    WriteLn('E ', IntToHex(DoubleBits(d), 16), ' OVERFLOW');
end;

procedure EmitRead(const r: TReal6);
var
  again: TReal6;
begin
  WriteLn('D ', Hex6(r), ' ', IntToHex(DoubleBits(ReadReal(r)), 16));
  { Storing what was read gives the bytes back (a zero exponent gives all zeros). }
  if (r[0] <> 0) and (not StoreReal(ReadReal(r), again) or (Hex6(again) <> Hex6(r))) then
  begin
    WriteLn(StdErr, 'no round trip for ', Hex6(r));
    Halt(1);
  end;
end;

procedure EmitReadHex(const s: string);
var
  r: TReal6;
  i: integer;
begin
  for i := 0 to 5 do
    r[i] := StrToInt('$' + Copy(s, 2 * i + 1, 2));
  EmitRead(r);
end;

procedure EmitStoreBoth(d: double);
begin
  EmitStore(d);
  EmitStore(-d);
end;

var
  i, k: integer;
  q: QWord;
  r: TReal6;
  ulp: double;
begin
  WriteLn('# Golden vectors of the 6-byte real, written by real48_vectors.pas.');
  WriteLn('# E <double bits> <6 bytes | OVERFLOW>: storing; D <6 bytes> <double bits>: reading.');

  WriteLn('# zero, sign, everyday values');
  EmitStore(0.0);
  EmitStore(BitsToDouble(QWord($8000000000000000)));
  EmitStoreBoth(1.0);
  EmitStoreBoth(0.1);
  EmitStoreBoth(0.5);
  EmitStoreBoth(1.5);
  EmitStoreBoth(2.675);
  EmitStoreBoth(1.005);
  EmitStoreBoth(0.009);
  EmitStoreBoth(40.0);
  EmitStoreBoth(12345678.9);
  EmitStoreBoth(1234567890.12);

  WriteLn('# rounding at the 39th fraction bit: below, at and above a half');
  for k := 0 to 20 do
  begin
    { Near 1: one unit of the 6-byte form is 2^-39, a half is 2^-40. }
    ulp := Ldexp(1.0, -39);
    EmitStoreBoth(1.0 + k * ulp + ulp / 2);
    EmitStoreBoth(1.0 + k * ulp + ulp / 2 - Ldexp(1.0, -52));
    EmitStoreBoth(1.0 + k * ulp + ulp / 2 + Ldexp(1.0, -52));
  end;
  EmitStoreBoth(2.0 - Ldexp(1.0, -40));          { a half below 2: carries into the exponent }
  EmitStoreBoth(2.0 - Ldexp(1.0, -40) - Ldexp(1.0, -52));
  EmitStoreBoth(Ldexp(1.0, 60) + Ldexp(1.0, 20)); { exactly half a unit above 2^60 }
  EmitStoreBoth(Ldexp(3.0, -70) + Ldexp(1.0, -109));

  WriteLn('# largest and smallest magnitudes');
  EmitStoreBoth(Ldexp(1.0, 127) - Ldexp(1.0, 87));      { the largest }
  EmitStoreBoth(Ldexp(1.0, 127) - Ldexp(1.0, 86) - Ldexp(1.0, 74)); { rounds down to it }
  EmitStoreBoth(Ldexp(1.0, 127) - Ldexp(1.0, 86));      { a half above: overflow }
  EmitStoreBoth(Ldexp(1.0, 127));
  EmitStoreBoth(1.7e38);
  EmitStoreBoth(1.8e38);
  EmitStoreBoth(1e300);
  EmitStoreBoth(Ldexp(1.0, -128));                     { the smallest }
  EmitStoreBoth(Ldexp(1.0, -128) - Ldexp(1.0, -168));  { exact one exponent lower: zero }
  EmitStoreBoth(Ldexp(1.0, -128) - Ldexp(1.0, -169));  { a half below: rounds up to it }
  EmitStoreBoth(Ldexp(1.0, -128) - Ldexp(1.0, -167));  { stays below: zero }
  EmitStoreBoth(Ldexp(1.0, -129));
  EmitStoreBoth(2.9e-39);
  EmitStoreBoth(1e-39);
  EmitStoreBoth(1e-300);
  EmitStoreBoth(BitsToDouble(1));                     { the smallest subnormal double }

  WriteLn('# pseudo-random doubles over the whole range and beyond');
  for i := 1 to 3000 do
  begin
    q := NextRandom;
    { random sign and 52 fraction bits, exponent 2^-140 to 2^140 }
    q := (q and QWord($800FFFFFFFFFFFFF)) or (QWord(1023 - 140 + NextRandom mod 281) shl 52);
    EmitStore(BitsToDouble(q));
  end;
  for i := 1 to 1000 do
  begin
    { amounts with two decimals }
    q := NextRandom mod 100000000000;
    EmitStoreBoth(q / 100.0);
  end;

  WriteLn('# reading: zero, garbage behind a zero exponent, sign, extremes');
  EmitReadHex('000000000000');
  EmitReadHex('00FFFFFFFFFF');
  EmitReadHex('000000000080');
  EmitReadHex('810000000000');
  EmitReadHex('810000000080');
  EmitReadHex('7DCDCCCCCC4C');
  EmitReadHex('FFFFFFFFFF7F');
  EmitReadHex('FFFFFFFFFFFF');
  EmitReadHex('010000000000');
  EmitReadHex('010000000080');
  EmitReadHex('01FFFFFFFF7F');

  WriteLn('# reading: pseudo-random bytes');
  for i := 1 to 3000 do
  begin
    q := NextRandom;
    Move(q, r, 6);
    if i mod 10 = 0 then
      r[0] := 0;
    EmitRead(r);
  end;
end.
