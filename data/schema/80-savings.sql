-- A savings movement's number is its student, kind, day and counter: two
-- movements never share them.
create unique index ttabungan_ke_key on ttabungan (kodesiswa, isdebet, tgl, ke);
