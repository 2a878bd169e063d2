-- One receipt per placement, day and counter "Ke": the receipt number is
-- built from them, so a second header would share its number. The cashier's
-- post numbers under the placement's lock; this refuses whatever slips past
-- (SQLSTATE 23505, the index's name as the constraint).
create unique index tmtransaksi_ke_key on tmtransaksi (kodeperiode, tgl, ke);
