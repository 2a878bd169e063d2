-- Indexes for a server that many schools share: every list is limited to one
-- school (and usually one year), every payment lookup goes through the
-- placement, the receipt number, the type and the month, and every foreign
-- key that a delete checks has an index on its referencing side.

create index tmsekolah_idproduct on tmsekolah (idproduct);
create index tmsekolah_kodeyayasan on tmsekolah (kodeyayasan);

create index tuser_kodesekolah on tuser (kodesekolah);
create index tmenu_kodeusr on tmenu (kodeusr, kode);

create index tmkelas_kodesekolah on tmkelas (kodesekolah);
create index tmjurusan_kodesekolah on tmjurusan (kodesekolah);
create index tmruang_kodesekolah on tmruang (kodesekolah);
create index tskelas_kodesekolah on tskelas (kodesekolah);
create index tskelas_kodekelas on tskelas (kodekelas);
create index tskelas_kodejurusan on tskelas (kodejurusan);
create index tskelas_koderuang on tskelas (koderuang);

-- Students are found by school and barcode or student number; the cashier's
-- barcode lookup filters the placement's school, not the student's, so the
-- barcode leads.
create index tsiswa_barcode on tsiswa (barcode, kodesekolah);
create index tsiswa_noinduk on tsiswa (kodesekolah, noinduk);
create index tsiswa_kodejeniskel on tsiswa (kodejeniskel);

create index tperiode_sekolah on tperiode (kodesekolah, kodethnpelajaran, kodeskelas);
create index tperiode_kodesiswa on tperiode (kodesiswa, kodethnpelajaran);
create index tperiode_kodeskelas on tperiode (kodeskelas);
create index tperiode_kodethnpelajaran on tperiode (kodethnpelajaran);

create index tmjenispembayaran_kodesekolah on tmjenispembayaran (kodesekolah);
create index tmuraianpembayaran_kodesekolah on tmuraianpembayaran (kodesekolah);

-- Fees are matched on school, year, level and major of a placement's class.
create index tspembayaran_sekolah on tspembayaran
    (kodesekolah, kodethnpelajaran, kodekelas, kodejurusan, kodejenispembayaran);
create index tspembayaran_kodejenispembayaran on tspembayaran (kodejenispembayaran);
create index tspembayaran_kodeuraianpembayaran on tspembayaran (kodeuraianpembayaran);
create index tspembayaran_kodekelas on tspembayaran (kodekelas);
create index tspembayaran_kodejurusan on tspembayaran (kodejurusan);
create index tspembayaran_kodethnpelajaran on tspembayaran (kodethnpelajaran);

create index tpotongan_kodeperiode on tpotongan
    (kodeperiode, kodejenispembayaran, kodeuraianpembayaran, kodebulan);
create index tpotongan_kodejenispembayaran on tpotongan (kodejenispembayaran);
create index tpotongan_kodeuraianpembayaran on tpotongan (kodeuraianpembayaran);

-- Receipts: by number, by placement and date (the counter), by school and
-- date (payment report), by operator (amount to deposit).
create index tmtransaksi_nota on tmtransaksi (nota);
-- A placement's receipts are read for every figure of its dues; with the
-- key included the dues views find them without visiting the table.
create index tmtransaksi_kodeperiode on tmtransaksi (kodeperiode, tgl) include (kode);
create index tmtransaksi_tgl on tmtransaksi (kodesekolah, tgl);
-- The amount to deposit sums a cashier's settled receipts of a year without
-- visiting them.
create index tmtransaksi_kodeuser on tmtransaksi (kodesekolah, kodethnpelajaran, kodeuser)
    include (isprint, kode);
create index tmtransaksi_kodethnpelajaran on tmtransaksi (kodethnpelajaran);
create index tmtransaksi_kodemelalui on tmtransaksi (kodemelalui);

-- A receipt's lines with everything the dues, recap and bill views sum.
create index tdtransaksi_kodemtransaksi on tdtransaksi
    (kodemtransaksi, kodejenispembayaran, kodebulan)
    include (kodeuraianpembayaran, angsuranke, debet);
-- A type's lines with their receipt and amount, read without visiting them
-- (the amount to deposit joins them to a cashier's receipts).
create index tdtransaksi_kodejenispembayaran on tdtransaksi (kodejenispembayaran, kodemtransaksi)
    include (debet);
create index tdtransaksi_kodeuraianpembayaran on tdtransaksi (kodeuraianpembayaran);
-- Payment rows of the cash book carry the line key negated.
create index tdtransaksi_negkode on tdtransaksi ((-kode));

-- Cash books: by school and date; the counters read the highest ke of a date
-- across all schools.
create index tpembukuan_tgl on tpembukuan (kodesekolah, tgl);
create index tpembukuan_ke on tpembukuan (tgl, ke);
create index tpembukuan_kodethnpelajaran on tpembukuan (kodethnpelajaran);

create index tbukubendahara_tgl on tbukubendahara (kodesekolah, tgl);
create index tbukubendahara_ke on tbukubendahara (tgl, ke);
create index tbukubendahara_setor on tbukubendahara
    (kodesekolah, kodethnpelajaran, kodeuser, kodedari) where issetor;
create index tbukubendahara_kodethnpelajaran on tbukubendahara (kodethnpelajaran);

-- Savings: by student (balance, counter), by reference, by date (report).
create index ttabungan_kodesiswa on ttabungan (kodesiswa, tgl);
create index ttabungan_nota on ttabungan (nota);
create index ttabungan_tgl on ttabungan (tgl);

create index tsthnpelajaran_kodethnpelajaran on tsthnpelajaran (kodethnpelajaran);

-- Planner statistics: a class, a cashier and a class level each belong to one
-- school, so their filters are not independent of the school's. Without these
-- the planner takes a class of 100 students for one row and picks plans that
-- repeat whole subqueries per student.
create statistics tperiode_kelas (dependencies)
    on kodesekolah, kodethnpelajaran, kodeskelas from tperiode;
create statistics tmtransaksi_user (dependencies)
    on kodesekolah, kodethnpelajaran, kodeuser from tmtransaksi;
create statistics tspembayaran_kelas (dependencies)
    on kodesekolah, kodethnpelajaran, kodekelas, kodejurusan, kodejenispembayaran from tspembayaran;
